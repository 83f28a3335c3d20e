#pragma once

#include <QString>

#include <stdexcept>

namespace marvu {

// A user object without its identity. what() is the text form "UserParseException: " + message.
class UserParseException : public std::runtime_error {
public:
    explicit UserParseException(const QString &message)
        : std::runtime_error(("UserParseException: " + message).toStdString()), m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace marvu
