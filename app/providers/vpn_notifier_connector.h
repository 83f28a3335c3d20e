#pragma once

#include "services/vpn_connector.h"

namespace marvu {

class VpnNotifier;

// The node choice's view of the connection engine, over the notifier behind vpnProvider. The
// notifier lives as long as the root scope, so a switch started from a page outlives the page.
class VpnNotifierConnector final : public VpnConnector {
public:
    explicit VpnNotifierConnector(VpnNotifier &notifier) : m_notifier(notifier) {}

    VpnStatus status() const override;
    QCoro::Task<void> connect(Server server) override;
    QCoro::Task<void> disconnect(DisconnectReason reason) override;

private:
    VpnNotifier &m_notifier;
};

}  // namespace marvu
