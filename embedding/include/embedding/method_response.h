#pragma once

#include "embedding/channel_value.h"

#include <QDebug>
#include <QString>

namespace marvu {

// What the caller of a method hears back: a value, an error with a code and a message, "not
// implemented", or that the call was released without an answer and never will be answered.
class MethodResponse {
public:
    enum class Kind { success, error, notImplemented, released };

    static MethodResponse success(ChannelValue value);
    static MethodResponse error(QString code, QString message);
    static MethodResponse notImplemented();
    static MethodResponse released();

    Kind kind() const { return m_kind; }
    // The answer value; null unless kind() is success.
    const ChannelValue &value() const { return m_value; }
    // Empty unless kind() is error.
    const QString &errorCode() const { return m_errorCode; }
    const QString &errorMessage() const { return m_errorMessage; }

    bool operator==(const MethodResponse &other) const = default;

private:
    explicit MethodResponse(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    ChannelValue m_value;
    QString m_errorCode;
    QString m_errorMessage;
};

QDebug operator<<(QDebug debug, const MethodResponse &response);

}  // namespace marvu
