/*
 * Latches the first cancel, storing flag and reason before the signal.
 */
#include "services/http_cancellation.h"

namespace marvu {

void HttpCancellation::cancel(const QString &reason)
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_reason = reason;
    emit cancelled();
}

}  // namespace marvu
