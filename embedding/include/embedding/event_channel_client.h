#pragma once

#include "embedding/channel_value.h"
#include "embedding/messenger.h"

#include <QString>

namespace marvu {

// The application module's end of a named event channel.
class EventChannelClient {
public:
    EventChannelClient(Messenger &messenger, QString name);

    const QString &name() const { return m_name; }

    // onEvent hears every event sent after this, on the main thread, until cancel() or the next listen().
    void listen(Messenger::EventCallback onEvent, const ChannelValue &arguments = {}) const;
    void cancel(const ChannelValue &arguments = {}) const;

private:
    Messenger &m_messenger;
    QString m_name;
};

}  // namespace marvu
