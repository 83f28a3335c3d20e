#pragma once

#include "models/vpn_status.h"

namespace marvu {

enum class ModeResyncAction { none, armed, reconnectNow };

// Whether an app-mode change must be applied to the connection: at once while connected, after the
// attempt in progress when that attempt read the mode before the change.
class ModeResyncPolicy {
public:
    ModeResyncAction onModeChanged(bool modeReconnectRunning, VpnStatus status);
    // Whether a change was pending for the attempt that just connected; clears it.
    bool consumePendingOnConnected();
    // The attempt in progress has read the mode, so it already uses the newest one.
    void onPrefsReadForAttempt() { clear(); }
    // No change waits any more (the connection is going down).
    void clear() { m_pending = false; }

private:
    bool m_pending = false;
};

}  // namespace marvu
