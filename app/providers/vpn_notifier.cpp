#include "providers/vpn_notifier.h"

namespace marvu {

QCoro::Task<void> VpnNotifier::connect(Server, bool, bool)
{
    co_return;
}

QCoro::Task<void> VpnNotifier::disconnect(std::optional<DisconnectReason>, bool, QString)
{
    co_return;
}

QCoro::Task<void> VpnNotifier::handleQuotaCutoff()
{
    co_return;
}

QCoro::Task<void> VpnNotifier::reconnectForModeChange()
{
    co_return;
}

QSet<QString> VpnNotifier::lastTriedNodeIds() const
{
    return {};
}

std::optional<VpnConsentCause> VpnNotifier::consentCause() const
{
    return std::nullopt;
}

QCoro::Task<bool> VpnNotifier::openVpnSettings()
{
    co_return false;
}

}  // namespace marvu
