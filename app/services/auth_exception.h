#pragma once

#include <QString>

#include <stdexcept>

namespace marvu {

// An account call was refused; `message` is shown to the user as it stands.
class AuthException : public std::runtime_error {
public:
    explicit AuthException(const QString &message)
        : std::runtime_error(("AuthException: " + message).toStdString()), m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace marvu
