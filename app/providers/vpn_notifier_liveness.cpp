// VpnNotifier: liveness of a connection (traffic ticks, probes, failover) and the drain of a node
// the backend withdrew.
#include "providers/vpn_notifier.h"

#include "providers/auth_service_provider.h"
#include "providers/server_list_providers.h"
#include "providers/vpn_engine_providers.h"
#include "services/auth_service.h"
#include "services/connectivity_change.h"
#include "services/connectivity_source.h"
#include "services/failover_candidate.h"
#include "services/logger_service.h"
#include "services/proxy_engine.h"
#include "services/session_revoked_exception.h"
#include "services/stall_verdict.h"
#include "services/stats_service.h"
#include "services/vpn_channel_service.h"
#include "utils/spawn_detached.h"

namespace marvu {

// Starts the liveness window at the present moment, so a slow tick right after this waits out a
// full cadence before it probes. With no mark at all, the first slow tick would probe at once.
void VpnNotifier::resetStallTracking()
{
    m_livenessMark = Clock::current().now();
    m_consecutiveProbeFails = 0;
    m_probeInFlight = false;
    m_probeRing.clear();
}

// Decides on each traffic tick whether a probe is due. A download of 102400 bytes per second or
// more is itself proof of life: it clears the failures and moves the mark without a probe. A
// slower or missing figure proves nothing, so a probe follows once the cadence has passed. In the
// foreground, with the mark at 0 s, a slow tick at 14 s returns and one at 15 s probes.
void VpnNotifier::onTrafficTick(std::optional<double>, std::optional<double> download)
{
    if (state().status() != VpnStatus::connected || m_probeInFlight)
        return;
    const SysMicros now = Clock::current().now();
    if (download && *download >= healthyDownloadBytesPerSecond) {
        m_consecutiveProbeFails = 0;
        m_livenessMark = now;
        return;
    }
    const std::chrono::seconds cadence = m_stats->interval() == StatsService::foregroundInterval
        ? foregroundLivenessCadence
        : backgroundLivenessCadence;
    if (m_livenessMark && now - *m_livenessMark < cadence)
        return;
    // Set before the task starts, so ticks that arrive while the probe is waiting do not start a
    // second one. checkStall clears it.
    m_probeInFlight = true;
    spawnDetached(checkStall());
}

// Asks the host only when the watched transports show nothing. A missing uplink key counts as
// down, just like noUplinkKey.
QCoro::Task<bool> VpnNotifier::isNetworkUp()
{
    if (!underlyingTransports(m_parts->connectivity->currentKinds()).isEmpty())
        co_return true;
    const std::shared_ptr<VpnChannelService> channel = m_parts->channel;
    const std::optional<QString> key = co_await channel->getUplinkKey();
    co_return key && *key != noUplinkKey;
}

// Runs one probe and acts on the verdict. Session and generation are noted first and compared
// after the wait, so an answer that belongs to an earlier connection is dropped without touching
// the ring or the failure count.
QCoro::Task<void> VpnNotifier::checkStall()
{
    const AliveToken alive = aliveToken();
    const std::optional<QString> sessionId = m_activeSessionId;
    const int token = m_chain.generation();
    const std::shared_ptr<ProxyEngine> proxy = m_parts->proxy;
    const std::optional<qint64> latency = co_await proxy->probeTunnel();
    if (!alive)
        co_return;
    const bool healthy = latency.has_value();
    if (m_activeSessionId != sessionId || state().status() != VpnStatus::connected || !m_chain.isCurrent(token)) {
        m_probeInFlight = false;
        co_return;
    }
    // A failed probe goes in as an empty entry, so the ring records losses as well as latencies.
    // The oldest entries drop out once it exceeds ringSize.
    m_probeRing.append(latency);
    while (m_probeRing.size() > ProbeQuality::ringSize)
        m_probeRing.removeFirst();
    // Moved after a failed probe too, so the next one waits a full cadence instead of following on
    // the next tick.
    m_livenessMark = Clock::current().now();

    // A probe that got through already proves the network is up, so the host is asked only after a
    // failure.
    bool networkUp = healthy;
    if (!networkUp) {
        networkUp = co_await isNetworkUp();
        if (!alive)
            co_return;
    }
    const StallVerdict verdict = evaluateStall(networkUp, m_consecutiveProbeFails, healthy);
    m_consecutiveProbeFails = verdict.failCount;
    if (verdict.action == StallAction::ignoreOutage)
        LoggerService::instance().w(
            QStringLiteral("VPN"),
            QStringLiteral("liveness probe failed but no underlying network — treating as an outage, not a node fault "
                           "(fails held at %1)")
                .arg(verdict.failCount));
    m_probeInFlight = false;
    if (verdict.action != StallAction::failover || !m_chain.isCurrent(token))
        co_return;

    // From here the connection is being replaced: a list change no longer drains it.
    m_connectionToken.reset();
    // Copied before the teardown, so the failover knows which node to leave whatever state the
    // teardown ends in.
    const std::optional<Server> node = state().connectedServer();
    reportTelemetry(QStringLiteral("connect_stall_no_traffic"), node ? std::optional<QString>(node->id) : std::nullopt);
    LoggerService::instance().w(QStringLiteral("VPN"), QStringLiteral("liveness probes stopped getting through — failing over"));
    closeSessionBestEffort(SessionOutcome::ended, DisconnectReason::tunnelStall, std::nullopt, true);
    co_await teardownServices(Teardown::forSwitch);
    if (!alive || !m_chain.isCurrent(token))
        co_return;
    if (!node) {
        setError(QStringLiteral("vpnErrorNetworkChanged"), QStringLiteral("stall_no_server"));
        co_return;
    }
    // A spent quota is ruled out before another node is tried: if it is exceeded, the cut-off
    // takes over and no failover follows. The question is skipped when a cut-off was already
    // handled.
    if (!m_quotaCutoffHandled) {
        const std::shared_ptr<AuthService> auth = m_auth;
        bool exceeded = false;
        // C++ does not allow co_await inside a handler, so the disconnect is started detached
        // before the exception goes on to the caller.
        try {
            exceeded = co_await auth->probeQuotaExceeded();
        } catch (const SessionRevokedException &) {
            // The services are down already; leave a plain disconnected state rather than "connected".
            if (alive && m_chain.isCurrent(token))
                spawnDetached(disconnect(std::nullopt));
            throw;
        }
        if (!alive || !m_chain.isCurrent(token))
            co_return;
        if (exceeded) {
            co_await handleQuotaCutoff();
            co_return;
        }
    }
    co_await failoverFrom(*node, token);
}

// Moves from a failed or withdrawn node to another one. The caller must have torn the services
// down already and passes the generation it started from; if that is stale, nothing happens.
QCoro::Task<void> VpnNotifier::failoverFrom(Server node, int token)
{
    if (!m_chain.isCurrent(token))
        co_return;
    const AliveToken alive = aliveToken();
    // From here the caller's token is stale, and the checks below use the new generation.
    const int chain = m_chain.begin();
    m_hasConnected = true;
    m_chainCountry = node.countryCode;
    ChainNodes nodes;
    nodes.failed.insert(node.id);
    // The fetch below counts as this chain's one refetch, so the chain is told it has been spent.
    nodes.refetched = true;
    // Taken before the fetch, so the list known until now can still serve as the fallback when a
    // candidate is picked.
    const std::optional<QList<Server>> remembered = currentServerList();
    co_await ref().notifier(serverListProvider).fetch();
    if (!alive || !m_chain.isCurrent(chain))
        co_return;
    const std::optional<Server> candidate = pickConnectCandidate(nodes.failed, node.ip, node.port, remembered);
    if (!candidate) {
        setError(QStringLiteral("vpnErrorAllNodesFailed"), QStringLiteral("stall_no_candidate"));
        co_return;
    }
    co_await connectWithFailover(*candidate, std::move(nodes), chain, true);
}

void VpnNotifier::onServerListChanged(const AsyncValue<QList<Server>> &value)
{
    // Only a connection that is not already being torn down or replaced is drained: a failover's
    // own list fetch, or a sign-out's, must not start a second failover.
    if (state().status() != VpnStatus::connected || m_draining || !state().connectedServer() || !value.hasValue()
        || !m_connectionToken || !m_chain.isCurrent(*m_connectionToken))
        return;
    // The drain runs detached, so it gets its own copy of the node rather than a reference into
    // the state.
    const Server connected = *state().connectedServer();
    if (isNodeUnserviceable(serverWithId(value.value(), connected.id)))
        spawnDetached(drainCurrentNode(connected));
}

// Follows the same path as a stall (close the session, tear down, fail over) but without the quota
// question. m_draining stays set until the failover ends, so list updates in between cannot start
// another drain.
QCoro::Task<void> VpnNotifier::drainCurrentNode(Server node)
{
    const AliveToken alive = aliveToken();
    // Taken before the teardown: a disconnect meanwhile makes this token stale and stops the drain.
    const int token = m_chain.generation();
    m_draining = true;
    m_connectionToken.reset();
    LoggerService::instance().i(QStringLiteral("VPN"),
                                  QStringLiteral("node %1 no longer serviceable — draining to another node").arg(node.id));
    reportTelemetry(QStringLiteral("node_unavailable_drain"), node.id);
    closeSessionBestEffort(SessionOutcome::ended, DisconnectReason::nodeDrained, std::nullopt, true);
    // The flag is cleared on failure as well; left set, it would make onServerListChanged ignore
    // every later withdrawal.
    try {
        co_await teardownServices(Teardown::forSwitch);
        if (alive)
            co_await failoverFrom(node, token);
    } catch (...) {
        if (alive)
            m_draining = false;
        throw;
    }
    if (alive)
        m_draining = false;
}

}  // namespace marvu
