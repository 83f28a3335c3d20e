#pragma once

#include "embedding/messenger.h"

#include <QString>

namespace marvu {

// The host's end of a named event channel.
class EventChannel {
public:
    EventChannel(Messenger &messenger, QString name);

    const QString &name() const { return m_name; }
    // Replaces any earlier handler.
    void setStreamHandler(Messenger::StreamHandler handler);
    void clearStreamHandler();

private:
    Messenger &m_messenger;
    QString m_name;
};

}  // namespace marvu
