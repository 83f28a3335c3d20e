// VpnNotifier: the connectivity watch while connected, the automatic reconnect after a network
// change and the reconnect that applies a new app mode.
#include "providers/vpn_notifier.h"

#include "providers/auth_provider.h"
#include "providers/server_list_providers.h"
#include "providers/vpn_engine_providers.h"
#include "services/connectivity_change.h"
#include "services/connectivity_source.h"
#include "services/ipv6_probe_service.h"
#include "services/logger_service.h"
#include "services/vpn_channel_service.h"
#include "utils/spawn_detached.h"
#include "utils/timer_source.h"
#include "utils/timer_wait.h"

namespace marvu {

// Replaces any earlier watch and records what later changes are compared with. Each watch has its
// own number, so a callback from an earlier one is recognised as stale in onConnectivityChanged.
void VpnNotifier::startConnectivityWatch(const Server &node, const std::optional<QString> &uplinkKey)
{
    if (m_connectivitySubscription)
        m_parts->connectivity->unsubscribe(*std::exchange(m_connectivitySubscription, std::nullopt));
    const int watch = ++m_watchGeneration;
    // The network at connect time is the baseline, so the first change after connecting counts.
    m_watchLastKey.reset();
    if (uplinkKey && !uplinkKey->isEmpty() && *uplinkKey != noUplinkKey)
        m_watchLastKey = uplinkKey;
    // A second baseline, used when the host gives no uplink key and only the transport kinds can
    // be compared.
    m_watchLastKinds.reset();
    if (const QSet<QString> kinds = underlyingTransports(m_parts->connectivity->currentKinds()); !kinds.isEmpty())
        m_watchLastKinds = kinds;
    const AliveToken alive = aliveToken();
    m_connectivitySubscription = m_parts->connectivity->subscribe([this, alive, watch, node](const QStringList &kinds) {
        if (alive)
            spawnDetached(onConnectivityChanged(kinds, watch, node));
    });
}

// Raising the generation also stops a change handler that is still waiting for its uplink key,
// which unsubscribing alone would not reach.
void VpnNotifier::stopConnectivityWatch()
{
    m_reconnectDebounce.reset();
    if (m_connectivitySubscription)
        m_parts->connectivity->unsubscribe(*std::exchange(m_connectivitySubscription, std::nullopt));
    ++m_watchGeneration;
}

// Judges a change by the host's uplink key, or by the transport kinds when there is none. The
// watch number is checked after the wait because the watch may have been stopped or replaced
// meanwhile.
QCoro::Task<void> VpnNotifier::onConnectivityChanged(QStringList kinds, int watch, Server node)
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<VpnChannelService> channel = m_parts->channel;
    const std::optional<QString> key = co_await channel->getUplinkKey();
    if (!alive || watch != m_watchGeneration)
        co_return;
    bool changed = false;
    if (!key) {
        const QSet<QString> current = underlyingTransports(kinds);
        changed = isHandoff(current, m_watchLastKinds);
        m_watchLastKinds = current;
    } else {
        changed = uplinkKeyChanged(*key, m_watchLastKey);
        // A gap without an uplink is not stored, so the key that follows is compared with the last
        // real one: after A, none, B, the comparison is B with A.
        if (*key != noUplinkKey)
            m_watchLastKey = key;
    }
    if (!changed)
        co_return;
    // Comes before the status check, so the IPv6 answer is refreshed even when no reconnect
    // follows.
    if (m_parts->ipv6Probe)
        refreshIpv6Reachability(m_parts->ipv6Probe);
    if (state().status() != VpnStatus::connected)
        co_return;
    // Each further change replaces the stored timer with a new one: after changes at 0 s and 1.5
    // s, it is due at 3.5 s.
    m_reconnectDebounce = m_timers->startOneShot(reconnectDebounce, [this, alive, node] {
        if (alive)
            spawnDetached(autoReconnect(node));
    });
}

void VpnNotifier::refreshIpv6Reachability(std::shared_ptr<Ipv6ProbeService> probe)
{
    // Nothing on this platform reads the answer; the probe keeps it for whoever asks.
    spawnDetached([probe]() -> QCoro::Task<> {
        // Nobody awaits this task, so a standard exception ends here as a warning.
        try {
            co_await probe->refresh();
        } catch (const std::exception &error) {
            LoggerService::instance().w(QStringLiteral("VPN"),
                                        QStringLiteral("IPv6 probe failed: %1").arg(QString::fromUtf8(error.what())));
        }
    });
}

// Guests count as signed in and may be reconnected.
bool VpnNotifier::isSignedIn() const
{
    const AuthStatus status = ref().read(authProvider).status();
    return status == AuthStatus::authenticated || status == AuthStatus::guest;
}

// Takes one reconnect from the budget before anything is touched, then disconnects, pauses for 2 s
// and connects again. The generation is compared after each wait.
QCoro::Task<void> VpnNotifier::autoReconnect(Server node)
{
    const AliveToken alive = aliveToken();
    if (!m_budget.tryConsume(Clock::current().now())) {
        LoggerService::instance().w(
            QStringLiteral("VPN"),
            QStringLiteral("reconnect budget spent (%1 per %2min) — network is flapping; leaving the tunnel up for "
                           "the liveness probe")
                .arg(ReconnectBudget::maxReconnects)
                .arg(std::chrono::duration_cast<std::chrono::minutes>(ReconnectBudget::window).count()));
        co_return;
    }
    // The disconnect begins its chain at once; whoever acts after it (a disconnect, a sign-out, a
    // connect of their own) wins over this reconnect.
    QCoro::Task<void> teardown = disconnect(DisconnectReason::networkChange, true);
    // QCoro tasks start running when called, so this already reads the disconnect's own
    // generation, though it has not been awaited yet.
    const int generation = m_chain.generation();
    co_await std::move(teardown);
    if (!alive || m_chain.generation() != generation)
        co_return;
    co_await waitOn(m_timers, reconnectPause);
    if (!alive || m_chain.generation() != generation)
        co_return;
    // The teardown for a reconnect can leave the host holding traffic, so giving up here must
    // release it.
    if (state().status() != VpnStatus::disconnected || !isSignedIn()) {
        releaseHeldTraffic();
        co_return;
    }
    const std::optional<Server> fresh = resolveFreshConnectable(node);
    if (!fresh) {
        setError(QStringLiteral("vpnErrorNetworkChanged"), QStringLiteral("reconnect_no_candidate"));
        co_return;
    }
    // Passes false for resetRetries, unlike the mode change, which leaves it at true.
    co_await connect(*fresh, false, false);
}

// Prefers the same node as the current list describes it, since the copy held by the watch may be
// out of date. If it is gone, cannot connect or is freeDisabled, another node is picked with this
// one excluded. A list not yet loaded counts as empty.
std::optional<Server> VpnNotifier::resolveFreshConnectable(const Server &node) const
{
    const std::optional<Server> listed = serverWithId(currentServerList().value_or(QList<Server>()), node.id);
    if (listed && listed->canConnect() && !listed->freeDisabled)
        return listed;
    return pickConnectCandidate({node.id}, std::nullopt, std::nullopt, std::nullopt);
}

// Applies a new mode by disconnecting and connecting to the same node, without the pause or budget
// of a network change.
QCoro::Task<void> VpnNotifier::reconnectForModeChange()
{
    if (m_modeResync.onModeChanged(m_modeReconnecting, state().status()) != ModeResyncAction::reconnectNow)
        co_return;
    const std::optional<Server> node = state().connectedServer();
    if (!node)
        co_return;
    const AliveToken alive = aliveToken();
    // Read before the disconnect, so the new connection keeps the choice whatever the teardown
    // does to the field.
    const bool fastest = m_fastestMode;
    m_modeReconnecting = true;
    try {
        QCoro::Task<void> teardown = disconnect(DisconnectReason::modeChange);
        const int generation = m_chain.generation();
        co_await std::move(teardown);
        // If a newer request has taken over, neither branch runs: what happens to held traffic is
        // then left to that request.
        if (alive && m_chain.generation() == generation) {
            if (isSignedIn() && state().status() == VpnStatus::disconnected)
                co_await connect(*node, fastest);
            else
                releaseHeldTraffic();
        }
    } catch (const std::exception &error) {
        LoggerService::instance().w(QStringLiteral("VPN"),
                                      QStringLiteral("mode-change reconnect failed: %1").arg(QString::fromUtf8(error.what())));
        if (alive)
            releaseHeldTraffic();
    }
    // Reached after a caught failure too, so one failed reconnect does not leave the flag set for
    // the next mode change.
    if (alive)
        m_modeReconnecting = false;
}

}  // namespace marvu
