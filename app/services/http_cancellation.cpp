#include "services/http_cancellation.h"

namespace marvu {

void HttpCancellation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelled();
}

}  // namespace marvu
