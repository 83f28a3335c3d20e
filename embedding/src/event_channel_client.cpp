/*
 * Passes listen and cancel to the messenger under the channel's name; listeners are kept there, so
 * clients sharing a name replace each other's.
 */
#include "embedding/event_channel_client.h"

namespace marvu {

EventChannelClient::EventChannelClient(Messenger &messenger, QString name)
    : m_messenger(messenger), m_name(std::move(name))
{
}

void EventChannelClient::listen(Messenger::EventCallback onEvent, const ChannelValue &arguments) const
{
    m_messenger.listen(m_name, arguments, std::move(onEvent));
}

void EventChannelClient::cancel(const ChannelValue &arguments) const
{
    m_messenger.cancel(m_name, arguments);
}

}  // namespace marvu
