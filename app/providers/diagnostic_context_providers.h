#pragma once

#include "services/client_config_json.h"
#include "services/diagnostic_vpn_snapshot.h"
#include "state/provider.h"

namespace marvu {

// The connection state as a diagnostic bundle reads it, following vpnProvider.
extern const Provider<DiagnosticVpnSnapshot> diagnosticVpnSnapshotProvider;
// The app mode as a VPN session start reports it, following appModeProvider.
extern const Provider<ClientConfigValues> clientConfigValuesProvider;

}  // namespace marvu
