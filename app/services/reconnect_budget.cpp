/*
 * Remembers when reconnects were granted; a grant exactly 600 seconds old no longer counts.
 */
#include "services/reconnect_budget.h"

namespace marvu {

bool ReconnectBudget::tryConsume(SysMicros now)
{
    m_granted.removeIf([now](SysMicros at) { return now - at >= window; });
    if (m_granted.size() >= maxReconnects)
        return false;
    m_granted.append(now);
    return true;
}

}  // namespace marvu
