#pragma once

namespace marvu {

// Why the operating system refused to start the VPN for consent reasons.
enum class VpnConsentCause {
    cancelled,
    cancelledUnverified,
    blockedByAlwaysOn,
    blockedByPolicy,
    noDialog,
    stateLost,
};

}  // namespace marvu
