/*
 * Registers and removes stream handlers with the messenger under the channel's name; the
 * messenger, held by reference, must outlive the channel.
 */
#include "embedding/event_channel.h"

namespace marvu {

EventChannel::EventChannel(Messenger &messenger, QString name) : m_messenger(messenger), m_name(std::move(name)) {}

void EventChannel::setStreamHandler(Messenger::StreamHandler handler)
{
    m_messenger.setStreamHandler(m_name, std::move(handler));
}

void EventChannel::clearStreamHandler()
{
    m_messenger.clearStreamHandler(m_name);
}

}  // namespace marvu
