#pragma once

#include "providers/vpn_notifier.h"
#include "state/notifier_provider.h"

namespace marvu {

// The current connection snapshot (VpnState), alive as long as the root scope.
extern const NotifierProvider<VpnNotifier> vpnProvider;

}  // namespace marvu
