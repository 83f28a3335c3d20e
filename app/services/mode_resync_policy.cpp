/*
 * Decides whether a mode change needs a reconnect now, after the running attempt or not at all;
 * one pending flag carries the middle case from onModeChanged to consumePendingOnConnected.
 */
#include "services/mode_resync_policy.h"

#include <utility>

namespace marvu {

ModeResyncAction ModeResyncPolicy::onModeChanged(bool modeReconnectRunning, VpnStatus status)
{
    if (modeReconnectRunning)
        return ModeResyncAction::none;
    if (status == VpnStatus::connecting) {
        m_pending = true;
        return ModeResyncAction::armed;
    }
    if (status == VpnStatus::connected)
        return ModeResyncAction::reconnectNow;
    return ModeResyncAction::none;
}

bool ModeResyncPolicy::consumePendingOnConnected()
{
    // Reads and clears in one step, so a second call returns false.
    return std::exchange(m_pending, false);
}

}  // namespace marvu
