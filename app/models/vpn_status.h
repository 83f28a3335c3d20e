#pragma once

#include <QString>

namespace marvu {

// The connection's status, in index order; its name is what transitions, logs, diagnostics and
// tickets carry.
enum class VpnStatus { disconnected, connecting, connected, error };

QString vpnStatusName(VpnStatus status);

}  // namespace marvu
