/*
 * Forwards the status query, connect and disconnect to the referenced VpnNotifier and hands its
 * tasks back unchanged, with no state of its own.
 */
#include "providers/vpn_notifier_connector.h"

#include "providers/vpn_notifier.h"

namespace marvu {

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
