#pragma once

#include <QString>

#include <stdexcept>

namespace marvu {

// The host answered a channel method with an error code and message (for example "VPN_BUSY").
class PlatformError : public std::runtime_error {
public:
    PlatformError(QString code, QString message)
        : std::runtime_error((QStringLiteral("PlatformError(") + code + QStringLiteral(", ") + message + u')').toStdString())
        , m_code(std::move(code))
        , m_message(std::move(message))
    {
    }

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

// The host has no handler for a channel method.
class NotImplementedError : public std::runtime_error {
public:
    explicit NotImplementedError(const QString &method)
        : std::runtime_error(("the host does not implement " + method).toStdString())
    {
    }
};

}  // namespace marvu
