#pragma once

#include <QString>

#include <stdexcept>

namespace marvu {

// The update cannot go on as asked (wrong channel, a manifest without mirrors or digest, no store
// link). Its text is "UpdateInstallException: " + message.
class UpdateInstallException : public std::runtime_error {
public:
    explicit UpdateInstallException(const QString &message)
        : std::runtime_error(("UpdateInstallException: " + message).toStdString()), m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace marvu
