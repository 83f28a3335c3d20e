#include "providers/vpn_notifier_connector.h"

#include "providers/vpn_provider.h"

namespace marvu {

std::shared_ptr<VpnConnector> VpnNotifierConnector::of(ProviderContainer &container)
{
    return std::make_shared<VpnNotifierConnector>(container.notifier(vpnProvider));
}

VpnStatus VpnNotifierConnector::status() const
{
    return m_notifier.state().status();
}

QCoro::Task<void> VpnNotifierConnector::connect(Server server)
{
    return m_notifier.connect(std::move(server));
}

QCoro::Task<void> VpnNotifierConnector::disconnect(DisconnectReason reason)
{
    return m_notifier.disconnect(reason);
}

}  // namespace marvu
