#pragma once

#include <QString>

#include <stdexcept>

namespace marvu {

// The backend accepted a call but its answer could not be read: not a network failure, and nothing
// the user can mend by checking the connection. The message names the call.
class UnreadableAnswerException : public std::runtime_error {
public:
    explicit UnreadableAnswerException(const QString &message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace marvu
