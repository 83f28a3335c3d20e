#pragma once

#include "embedding/messenger.h"

#include <QString>

namespace marvu {

// The host's end of a named method channel.
class MethodChannel {
public:
    MethodChannel(Messenger &messenger, QString name);

    const QString &name() const { return m_name; }
    // Replaces any earlier handler.
    void setMethodCallHandler(Messenger::MethodCallHandler handler);
    void clearMethodCallHandler();

private:
    Messenger &m_messenger;
    QString m_name;
};

}  // namespace marvu
