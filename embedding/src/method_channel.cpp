/*
 * Ties one channel name to a messenger, so a handler is set or replaced by an empty one under that
 * name.
 */
#include "embedding/method_channel.h"

namespace marvu {

MethodChannel::MethodChannel(Messenger &messenger, QString name) : m_messenger(messenger), m_name(std::move(name)) {}

void MethodChannel::setMethodCallHandler(Messenger::MethodCallHandler handler)
{
    m_messenger.setMethodCallHandler(m_name, std::move(handler));
}

void MethodChannel::clearMethodCallHandler()
{
    m_messenger.setMethodCallHandler(m_name, {});
}

}  // namespace marvu
