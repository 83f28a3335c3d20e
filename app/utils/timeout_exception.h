#pragma once

#include <QString>

#include <chrono>
#include <stdexcept>

namespace marvu {

// One attempt did not finish within its limit. The message names the operation:
// "<operation> timed out after <n> ms".
class TimeoutException : public std::runtime_error {
public:
    TimeoutException(const QString &operation, std::chrono::milliseconds limit);

    const QString &operation() const { return m_operation; }
    std::chrono::milliseconds limit() const { return m_limit; }

private:
    QString m_operation;
    std::chrono::milliseconds m_limit;
};

}  // namespace marvu
