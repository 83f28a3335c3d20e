/*
 * Hands each event to the function given at construction.
 */
#include "embedding/event_sink.h"

namespace marvu {

EventSink::EventSink(Send send) : m_send(std::move(send)) {}

void EventSink::success(const ChannelValue &event) const
{
    m_send(event);
}

}  // namespace marvu
