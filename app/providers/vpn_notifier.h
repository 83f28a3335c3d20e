#pragma once

#include "models/vpn_state.h"
#include "state/notifier.h"

namespace marvu {

// The connection state behind vpnProvider. It starts in the initial state; the connect chain
// that drives it is built on top of this holder.
class VpnNotifier : public Notifier<VpnState> {
protected:
    VpnState build() override { return VpnState(); }
};

}  // namespace marvu
