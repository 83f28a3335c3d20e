/*
 * Formats the message for the base class and keeps the operation and limit as separate values for
 * callers.
 */
#include "utils/timeout_exception.h"

namespace marvu {

TimeoutException::TimeoutException(const QString &operation, std::chrono::milliseconds limit)
    : std::runtime_error(
          QStringLiteral("%1 timed out after %2 ms").arg(operation).arg(limit.count()).toStdString())
    , m_operation(operation)
    , m_limit(limit)
{
}

}  // namespace marvu
