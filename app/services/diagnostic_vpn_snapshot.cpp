/*
 * Copies the few values a diagnostic bundle needs out of the connection's state, so the bundle
 * works from a fixed record.
 */
#include "services/diagnostic_vpn_snapshot.h"

#include "models/vpn_state.h"

namespace marvu {

DiagnosticVpnSnapshot DiagnosticVpnSnapshot::of(const VpnState &state)
{
    DiagnosticVpnSnapshot snapshot;
    snapshot.statusName = vpnStatusName(state.status());
    // Without a connected server the name stays unset, which differs from an empty name.
    if (state.connectedServer())
        snapshot.selectedServerNameEn = state.connectedServer()->nameEn;
    snapshot.proxyEngineLog = state.logSnapshot();
    return snapshot;
}

}  // namespace marvu
