/*
 * Derives two diagnostic views, one of the connection state and one of the app mode, each
 * recomputed when its watched source changes.
 */
#include "providers/diagnostic_context_providers.h"

#include "providers/app_mode_providers.h"
#include "providers/vpn_provider.h"

namespace marvu {

const Provider<DiagnosticVpnSnapshot> diagnosticVpnSnapshotProvider([](Ref ref) {
    return DiagnosticVpnSnapshot::of(ref.watch(vpnProvider));
});

const Provider<ClientConfigValues> clientConfigValuesProvider([](Ref ref) {
    return ClientConfigValues::of(ref.watch(appModeProvider));
});

}  // namespace marvu
