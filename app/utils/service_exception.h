#pragma once

#include <QString>

#include <stdexcept>

namespace marvu {

// A backend call of a service got an answer it does not accept. Its text form is
// "Exception: " + message.
class ServiceException : public std::runtime_error {
public:
    explicit ServiceException(const QString &message)
        : std::runtime_error(("Exception: " + message).toStdString()), m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace marvu
