#pragma once

#include "embedding/channel_value.h"

#include <functional>

namespace marvu {

// Sends events to the listener whose listen request produced the sink. Any thread may send; the
// listener hears on the main thread. Events of a sink whose listen was cancelled or replaced by a
// newer one are dropped, as are events while nobody listens.
class EventSink {
public:
    using Send = std::function<void(const ChannelValue &event)>;

    explicit EventSink(Send send);

    void success(const ChannelValue &event) const;

private:
    Send m_send;
};

}  // namespace marvu
