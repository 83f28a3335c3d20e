#pragma once

#include "services/vpn_connector.h"

#include <memory>

namespace marvu {

class ProviderContainer;
class VpnNotifier;

// The node choice's view of the connection engine: the VpnNotifier of vpnProvider. A node switch
// started from a screen runs on through it after the screen has closed.
class VpnNotifierConnector final : public VpnConnector {
public:
    explicit VpnNotifierConnector(VpnNotifier &notifier) : m_notifier(notifier) {}

    static std::shared_ptr<VpnConnector> of(ProviderContainer &container);

    VpnStatus status() const override;
    QCoro::Task<void> connect(Server server) override;
    QCoro::Task<void> disconnect(DisconnectReason reason) override;

private:
    VpnNotifier &m_notifier;
};

}  // namespace marvu
