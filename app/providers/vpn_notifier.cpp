/*
 * Runs connection attempts as numbered chains. A connect takes a new token and tries nodes in
 * turn: engine start, tunnel start, probe, then either the connected state or failover to another
 * node. After their waits the chain's coroutines test an alive token and the chain token, because
 * disposal or a newer chain may have overtaken them, and an overtaken attempt releases only what
 * its own token holds. The session id arrives on a separate path and is adopted, confirmed or
 * ended according to how far its attempt has got.
 */
#include "providers/vpn_notifier.h"

#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/blocklist_provider.h"
#include "providers/locale_notifier.h"
#include "providers/mirror_providers.h"
#include "providers/preferences_store_provider.h"
#include "providers/server_list_providers.h"
#include "providers/theme_notifier.h"
#include "providers/timing_providers.h"
#include "providers/vpn_engine_providers.h"
#include "services/app_mode_service.h"
#include "services/auth_service.h"
#include "services/blocklist_service.h"
#include "services/client_config_json.h"
#include "services/failover_candidate.h"
#include "services/http_client.h"
#include "services/local_proxy_client.h"
#include "services/logger_service.h"
#include "services/platform_error.h"
#include "services/proxy_engine.h"
#include "services/session_api_service.h"
#include "services/session_revoked_exception.h"
#include "services/stats_service.h"
#include "services/telemetry_service.h"
#include "services/vpn_channel_service.h"
#include "utils/spawn_detached.h"
#include "utils/timer_wait.h"

#include <platform/road_step.h>

#include <QDateTime>

#include <optional>

namespace marvu {
namespace {

// Takes the time from Clock::current(), so state times follow the clock in force there. The value
// is cut to whole milliseconds and comes out as local time.
QDateTime localNow()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::current().now().time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count());
}

}  // namespace

namespace {

// Three outcomes fit in here: up; refused, with up false and no error; and failed, with the host's
// error. The busy test looks at the error alone.
struct HostStart {
    bool up = false;
    std::optional<PlatformError> error;
};

// This one code is worth another try; any other host error is final for the attempt.
bool isBusy(const HostStart &start)
{
    return start.error && start.error->code() == QLatin1String("VPN_BUSY");
}

// One tunnel start; a host error comes back as a value so the caller may wait and retry.
QCoro::Task<HostStart> startTunnelOnce(std::shared_ptr<VpnChannelService> channel, AppModeConfig mode,
                                       QString tun2socks, std::optional<QString> vpsIp)
{
    try {
        co_return HostStart{co_await channel->startVpn(mode.splitApps, splitModeName(mode.splitMode), tun2socks,
                                                       std::move(vpsIp)),
                            std::nullopt};
    } catch (const PlatformError &error) {
        co_return HostStart{false, error};
    }
}

}  // namespace

VpnNotifier::VpnNotifier() = default;

VpnNotifier::~VpnNotifier() = default;

VpnState VpnNotifier::build()
{
    // Only the clean-up is registered at this point. The engine's parts are made by the first call
    // that needs them, so an unused notifier starts nothing.
    ref().onDispose([this] { disposeResources(); });
    return VpnState();
}

void VpnNotifier::ensureEngine()
{
    // The parts double as the mark that set-up has run, so the session id callback and the server
    // list listener below are registered once.
    if (m_parts)
        return;
    m_auth = ref().read(authServiceProvider);
    m_sessions = std::make_shared<SessionApiService>(m_auth);
    m_timers = ref().read(timerSourceProvider);
    m_parts = ref().read(vpnEnginePartsProvider);
    m_stats = std::make_unique<StatsService>(m_timers, ref().read(appLifecycleProvider));
    // The auth service is shared and may outlive this notifier. The token makes the callback
    // answer with no session then, instead of reading a member that is gone.
    m_auth->setActiveSessionIdProvider([this, alive = aliveToken()]() -> std::optional<QString> {
        return alive ? m_activeSessionId : std::nullopt;
    });
    ref().listen(serverListProvider,
                 [this](const std::optional<AsyncValue<QList<Server>>> &, const AsyncValue<QList<Server>> &next) {
                     onServerListChanged(next);
                 });
}

QSet<QString> VpnNotifier::lastTriedNodeIds() const
{
    return m_triedNodeIds;
}

std::optional<VpnConsentCause> VpnNotifier::consentCause() const
{
    // This host never asks the user's consent before a tunnel starts.
    return std::nullopt;
}

QCoro::Task<bool> VpnNotifier::openVpnSettings()
{
    // The settings can be opened before any connect, so the parts may have to be made here.
    ensureEngine();
    const std::shared_ptr<VpnChannelService> channel = m_parts->channel;
    co_return co_await channel->openVpnSettings();
}

// Reads the current state for both the log line and the result, so it must run before the new
// state is stored. It changes nothing itself; storeTransition does that.
VpnState VpnNotifier::withTransition(VpnStatus to, const std::optional<QString> &reason) const
{
    QString line = vpnStatusName(state().status()) + QStringLiteral(" → ") + vpnStatusName(to);
    if (reason)
        line += QStringLiteral(" (") + *reason + u')';
    LoggerService::instance().i(QStringLiteral("VPN"), line);
    return state().withTransition(to, reason, localNow());
}

void VpnNotifier::storeTransition(VpnStatus to, std::optional<QString> reason, VpnStateChanges changes)
{
    // Status and details go out in a single setState, so no listener sees the new status together
    // with the old details.
    setState(withTransition(to, reason).copyWith(changes));
}

void VpnNotifier::setError(const QString &key, const QString &reason)
{
    // The user is told, and the network is theirs again.
    releaseHeldTraffic();
    VpnStateChanges changes;
    changes.errorMessage = std::optional<QString>(key);
    changes.connectingDetail = std::optional<QString>();
    storeTransition(VpnStatus::error, reason, changes);
}

// Entry of a chain. With resetRetries the history is wiped and the choice of country starts anew
// from the given server; without it the budget, the tried nodes and the country of the earlier
// connection stay in force.
QCoro::Task<void> VpnNotifier::connect(Server first, bool isFastest, bool resetRetries)
{
    if (state().status() == VpnStatus::connecting || state().status() == VpnStatus::connected)
        co_return;
    ensureEngine();
    const AliveToken alive = aliveToken();
    // A new token makes every older chain stale; each notices at its next check and unwinds.
    const int token = m_chain.begin();
    if (resetRetries) {
        m_budget.reset();
        m_triedNodeIds.clear();
        m_hasConnected = false;
        m_fastestMode = isFastest;
        m_chainCountry = isFastest ? std::nullopt : std::optional<QString>(first.countryCode);
        m_quotaCutoffHandled = false;

        const std::optional<User> user = ref().read(authProvider).user();
        // The local numbers only decide whether to ask the backend. With a quota of 1000 and 1000
        // used it is asked, with 999 used it is not, and a missing or zero quota skips the
        // question.
        if (user && user->bytesQuota && user->bytesUsed && *user->bytesQuota > 0
            && *user->bytesUsed >= *user->bytesQuota) {
            // Announced before the question goes out, so the user sees progress and a second
            // connect returns at the top meanwhile.
            storeTransition(VpnStatus::connecting);
            const std::shared_ptr<AuthService> auth = m_auth;
            bool exceeded = false;
            try {
                exceeded = co_await auth->probeQuotaExceeded();
            } catch (const SessionRevokedException &) {
                if (alive) {
                    releaseHeldTraffic();
                    storeTransition(VpnStatus::disconnected);
                }
                co_return;
            }
            if (!alive || !m_chain.isCurrent(token))
                co_return;
            if (exceeded) {
                m_quotaCutoffHandled = true;
                setError(QStringLiteral("vpnErrorQuotaExceeded"), QStringLiteral("quota_exceeded"));
                co_return;
            }
        }
    }
    co_await connectWithFailover(std::move(first), {}, token);
}

// Handles one node per call and calls itself for the next. The chain argument carries what must
// survive between calls: the failed ids, the ids already given a second try and whether the server
// list was fetched again.
QCoro::Task<void> VpnNotifier::connectWithFailover(Server node, ChainNodes chain, int token, bool isFailover)
{
    if (!m_chain.isCurrent(token))
        co_return;
    const AliveToken alive = aliveToken();
    m_triedNodeIds.insert(node.id);
    VpnStateChanges changes;
    // Both fields are assigned even when empty, so the message of an earlier failure does not stay
    // on beside the connecting status.
    changes.errorMessage = std::optional<QString>();
    changes.connectingDetail = isFailover ? std::optional<QString>(QStringLiteral("homeSwitchingNode"))
                                          : std::optional<QString>();
    {
        const RoadStep step("chain: announce connecting");
        storeTransition(VpnStatus::connecting, std::nullopt, changes);
    }

    const AttemptResult result = co_await attemptConnect(node, token);
    if (!alive || !m_chain.isCurrent(token))
        co_return;
    // Only a dead tunnel goes on to another node. An engine or host failure ends the chain with
    // its own error, and a superseded attempt ends silently because the newer chain owns the
    // state.
    switch (result) {
    case AttemptResult::ok:
    case AttemptResult::superseded:
        co_return;
    case AttemptResult::xrayFailed:
        setError(QStringLiteral("vpnErrorXrayFailed"), QStringLiteral("xray_start_failed"));
        co_return;
    case AttemptResult::tunFailed:
        setError(QStringLiteral("vpnErrorVpnServiceFailed"), QStringLiteral("tun_start_failed"));
        co_return;
    case AttemptResult::tunnelDead:
        break;
    }

    // A used-up quota can look like a dead tunnel, and another node would not help then, so this
    // is settled before more nodes are tried.
    if (!m_quotaCutoffHandled) {
        const std::shared_ptr<AuthService> auth = m_auth;
        const bool exceeded = co_await auth->probeQuotaExceeded();
        if (!alive)
            co_return;
        if (exceeded) {
            if (m_chain.isCurrent(token))
                co_await handleQuotaCutoff();
            co_return;
        }
    }
    if (!m_chain.isCurrent(token))
        co_return;
    // The set counts distinct nodes, so one that fails twice counts once. If nodesPerChain were 3,
    // the third distinct failure would end the chain here.
    chain.failed.insert(node.id);
    if (chain.failed.size() >= nodesPerChain) {
        setError(QStringLiteral("vpnErrorAllNodesFailed"), QStringLiteral("failover_exhausted"));
        co_return;
    }
    // Kept from before the fetch: while a fetch runs, or after it fails, the provider may have no
    // list, and this one then serves as the fallback.
    const std::optional<QList<Server>> remembered = currentServerList();
    // The exchange sets the flag while testing it, so a chain fetches the list once, however many
    // nodes it goes through.
    if (!std::exchange(chain.refetched, true)) {
        co_await ref().notifier(serverListProvider).fetch();
        if (!alive || !m_chain.isCurrent(token))
            co_return;
    }
    const std::optional<Server> fresh = serverWithId(currentServerList().value_or(QList<Server>()), node.id);
    std::optional<qint64> avoidPort = node.port;
    // A node whose entry changed in the fetched list gets one more chance: it leaves the failed
    // set and its port is no longer avoided. On a second failure its id is in the retried set, so
    // it stays failed and the chain cannot circle on it.
    if (!chain.retried.contains(node.id) && credsRotated(node, fresh)) {
        chain.retried.insert(node.id);
        chain.failed.remove(node.id);
        avoidPort.reset();
    }
    const std::optional<Server> candidate = pickConnectCandidate(chain.failed, node.ip, avoidPort, remembered);
    if (!candidate) {
        setError(QStringLiteral("vpnErrorAllNodesFailed"), QStringLiteral("no_failover_candidate"));
        co_return;
    }
    LoggerService::instance().i(QStringLiteral("VPN"),
                                QStringLiteral("failover → %1 (tried %2)").arg(candidate->id).arg(chain.failed.size()));
    co_await connectWithFailover(*candidate, std::move(chain), token, true);
}

// Tells an unknown list from an empty one. A known empty list is returned as it is, so the
// caller's fallback is used only when there is no value at all.
std::optional<QList<Server>> VpnNotifier::currentServerList() const
{
    const AsyncValue<QList<Server>> value = ref().read(serverListProvider);
    if (!value.hasValue())
        return std::nullopt;
    return value.value();
}

std::optional<Server> VpnNotifier::pickConnectCandidate(const QSet<QString> &exclude, std::optional<QString> avoidIp,
                                                        std::optional<qint64> avoidPort,
                                                        const std::optional<QList<Server>> &fallback) const
{
    const QList<Server> servers = currentServerList().value_or(fallback.value_or(QList<Server>()));
    FailoverRule rule;
    rule.excludedIds = exclude;
    rule.avoidIp = std::move(avoidIp);
    rule.avoidPort = avoidPort;
    // Before the first success a server chosen by hand binds the search to its country. Once a
    // connection has worked, the country is only preferred, so a later drop may move elsewhere. In
    // fastest mode before that, no country is set at all.
    if (m_hasConnected)
        rule.preferCountry = m_chainCountry;
    else if (!m_fastestMode)
        rule.constrainToCountry = m_chainCountry;
    return selectFailoverCandidate(servers, rule);
}

// Starts the engine and hands over to attemptTunnel. The caller gets a result and, while the
// notifier lives, no std::exception from the tunnel steps: those are logged, unwound and turned
// into tunFailed.
QCoro::Task<VpnNotifier::AttemptResult> VpnNotifier::attemptConnect(Server node, int token)
{
    const AliveToken alive = aliveToken();
    // Held in an optional so that the step can be ended before the engine start, which is not part
    // of the set-up.
    std::optional<RoadStep> setUp(std::in_place, "chain: attempt set-up");
    // Numbered before the engine start, so a session end parked meanwhile belongs to this attempt.
    const int attempt = ++m_attemptSeq;
    LoggerService::instance().i(
        QStringLiteral("VpnConnect"),
        QStringLiteral("attempting node id=%1 name=%2 tier=%3 type=%4 flow=%5 ip=%6 port=%7")
            .arg(node.id, node.nameEn, node.tier, node.type, node.flow, node.ip.value_or(QString()),
                 node.port ? QString::number(*node.port) : QString()));
    // The engine belongs to shared parts and may still deliver lines after disposal, hence the
    // token.
    m_parts->proxy->setLogListener([this, alive](const QStringList &lines) {
        if (!alive)
            return;
        VpnStateChanges changes;
        changes.logLines = lines;
        setState(state().copyWith(changes));
    });
    if (!m_chain.isCurrent(token))
        co_return AttemptResult::superseded;
    // Read from the store, not the screen's copy: a change still being saved is not taken.
    const AppModeConfig mode = AppModeService(ref().read(preferencesStoreProvider)).load();
    // Keep this next to the load above: it tells the resync object which point in time this
    // attempt's settings come from. The same object is asked for a pending change once the attempt
    // has connected.
    m_modeResync.onPrefsReadForAttempt();
    const bool smartRoute = effectiveSmartRoute(mode.smartRouteCn);

    const Json clientConfig = clientConfigJson(ClientConfigValues::of(mode), ref().read(themeProvider),
                                               ref().read(localeProvider));
    // A QCoro task runs as soon as it is called, so the session request goes out now, beside the
    // engine start. Its answer is picked up further down and never delays the connection.
    QCoro::Task<std::optional<QString>> sessionStart = m_sessions->start(clientConfig, node.id);

    const std::optional<User> user = ref().read(authProvider).user();
    // The setting alone is not enough: without a known user, or with an unpaid one, the stronger
    // blocking stays off.
    const bool enhancedBlock = mode.enhancedBlock && user && user->isPaid();
    const std::shared_ptr<ProxyEngine> proxy = m_parts->proxy;
    const QStringList blocked = ref().read(blocklistServiceProvider)->domains();
    setUp.reset();
    const bool started = co_await proxy->start(node, blocked, enhancedBlock, token, smartRoute);
    if (!alive)
        co_return AttemptResult::superseded;

    // A superseded attempt stays abandoned, so its session is ended when its id arrives.
    if (m_attemptSeq == attempt)
        m_attemptState = m_chain.isCurrent(token) ? AttemptState::inFlight : AttemptState::abandoned;
    // Attached after the attempt's state is set. The id may already be there, and it must be
    // judged by this attempt's state and not by the one before it.
    attachSessionStart(std::move(sessionStart), attempt);

    if (!m_chain.isCurrent(token))
        co_return co_await abandonChain(token);
    if (!started)
        co_return co_await endFailedStart(token, FailureCode::xrayStartFailed, AttemptResult::xrayFailed);
    try {
        co_return co_await attemptTunnel(node, token, mode);
    } catch (const std::exception &error) {
        // Whatever went wrong, the attempt must not stay "connecting" with its engine running.
        if (!alive)
            throw;
        LoggerService::instance().e(QStringLiteral("VpnConnect"),
                                    QStringLiteral("connect attempt failed: %1").arg(QString::fromUtf8(error.what())));
    }
    // Reached only after a caught exception, as the try block otherwise returns. C++ does not
    // allow co_await inside a catch handler, so the unwinding has to stand here.
    co_await unwindFailedAttempt(token, QStringLiteral("tunnel start"));
    if (!alive || !m_chain.isCurrent(token))
        co_return AttemptResult::superseded;
    closeSessionBestEffort(SessionOutcome::failed, std::nullopt, FailureCode::tunStartFailed, false);
    co_return AttemptResult::tunFailed;
}

// Expects the engine to be running already. It starts the host's tunnel, proves it with a probe,
// starts the statistics and only then announces the connection; each early exit first releases
// what was started or leaves it to a newer owner.
QCoro::Task<VpnNotifier::AttemptResult> VpnNotifier::attemptTunnel(Server node, int token, AppModeConfig mode)
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<ProxyEngine> proxy = m_parts->proxy;
    const std::shared_ptr<VpnChannelService> channel = m_parts->channel;

    std::optional<QString> tun2socks;
    std::optional<PlatformError> platformError;
    std::optional<RoadStep> step(std::in_place, "tunnel: install folder");
    try {
        tun2socks = co_await proxy->tun2socksPath();
    } catch (const PlatformError &error) {
        // Kept as a value, so a failure to find the program takes the same path as a host that
        // refused the start: logged below and ended as tunFailed.
        platformError = error;
    }
    step.reset();
    if (!alive)
        co_return AttemptResult::superseded;
    HostStart host{false, platformError};
    if (tun2socks) {
        step.emplace("tunnel: startVpn");
        host = co_await startTunnelOnce(channel, mode, *tun2socks, node.ip);
        step.reset();
        if (isBusy(host)) {
            LoggerService::instance().w(QStringLiteral("VpnConnect"),
                                        QStringLiteral("native startVpn busy — waiting for the previous worker"));
            // Counts retries, not calls: with busyRetries at 3 the host would be asked four times
            // at most. The chain is tested after every pause, so a user who cancels does not wait
            // for the rest.
            for (int retry = 1; retry <= busyRetries && isBusy(host); ++retry) {
                step.emplace("chain: busy host retry");
                co_await waitOn(m_timers, busyRetryWait);
                step.reset();
                if (!alive)
                    co_return AttemptResult::superseded;
                if (!m_chain.isCurrent(token))
                    co_return co_await abandonChain(token);
                host = co_await startTunnelOnce(channel, mode, *tun2socks, node.ip);
            }
            // Still busy after the last retry: the start counts as refused.
            if (isBusy(host))
                host = HostStart{false, std::nullopt};
        }
    }
    const bool tunnelUp = host.up;
    if (!alive)
        co_return AttemptResult::superseded;
    // No consent causes on this platform: every host error is a failed tunnel start.
    if (host.error)
        LoggerService::instance().e(
            QStringLiteral("VpnConnect"),
            QStringLiteral("native startVpn failed: code=%1 msg=%2").arg(host.error->code(), host.error->message()));

    // Recorded before the chain test below, so that abandonChain can find the tunnel and stop it.
    // If chain 4 comes up late while chain 5 already owns the tunnel, the owner stays 5 and the
    // unwinding of 4 leaves it alone; with no owner, 4 is recorded and its tunnel is stopped.
    if (tunnelUp && (!m_tunOwnerToken || m_chain.isCurrent(token)))
        m_tunOwnerToken = token;
    if (!m_chain.isCurrent(token))
        co_return co_await abandonChain(token);
    if (!tunnelUp)
        co_return co_await endFailedStart(token, FailureCode::tunStartFailed, AttemptResult::tunFailed);
    listenForNativeTeardown();

    step.emplace("chain: tunnel probe");
    ProbeResult probe = co_await proxy->probeTunnelDetailed();
    step.reset();
    if (!alive)
        co_return AttemptResult::superseded;
    if (!m_chain.isCurrent(token))
        co_return co_await abandonChain(token);
    // One failed probe does not condemn the node. After a pause it is probed once more, and the
    // second result decides.
    if (!probe.succeeded()) {
        step.emplace("chain: probe retry pause");
        co_await waitOn(m_timers, probeRetryWait);
        step.reset();
        if (!alive)
            co_return AttemptResult::superseded;
        if (!m_chain.isCurrent(token))
            co_return co_await abandonChain(token);
        step.emplace("chain: tunnel probe");
        probe = co_await proxy->probeTunnelDetailed();
        step.reset();
        if (!alive)
            co_return AttemptResult::superseded;
        if (!m_chain.isCurrent(token))
            co_return co_await abandonChain(token);
    }
    if (!probe.succeeded()) {
        // The two causes lead to different ends: a local proxy that is down counts as an engine
        // failure and ends the chain, while any other failed probe is a dead tunnel and allows
        // failover.
        const bool proxyDown = probe.failure == ProbeFailure::localProxyDown;
        reportTelemetry(proxyDown ? QStringLiteral("local_proxy_down") : QStringLiteral("tunnel_probe_failed"), node.id);
        // Another node may follow; if none does, the chain's error lets go of the held traffic.
        co_await teardownServices(Teardown::forSwitch);
        if (!alive)
            co_return AttemptResult::superseded;
        closeSessionBestEffort(SessionOutcome::failed, std::nullopt,
                               proxyDown ? FailureCode::probeRefused : FailureCode::handshakeTimeout, false);
        co_return proxyDown ? AttemptResult::xrayFailed : AttemptResult::tunnelDead;
    }

    step.emplace("chain: statistics start");
    m_stats->setSampleListener([this, alive](std::optional<double> up, std::optional<double> down, qint64 totalUp,
                                             qint64 totalDown) {
        // A sample that arrives outside the connected status is dropped, so it cannot write over
        // the state of an ended connection.
        if (!alive || state().status() != VpnStatus::connected)
            return;
        VpnStateChanges changes;
        changes.uploadBytes = totalUp;
        changes.downloadBytes = totalDown;
        setState(state().copyWith(changes).withRates(up, down));
    });
    m_stats->setTickListener([this, alive](std::optional<double> up, std::optional<double> down) {
        if (alive)
            onTrafficTick(up, down);
    });
    resetStallTracking();
    // Started after both listeners are set and the stall tracking is reset, so the first tick
    // finds everything in place.
    m_stats->start(proxy->countersReader());
    // The uplink of this connection: the network watch measures every change against it.
    step.emplace("chain: uplink key");
    const std::optional<QString> uplinkKey = co_await channel->getUplinkKey();
    step.reset();
    if (!alive)
        co_return AttemptResult::superseded;
    if (!m_chain.isCurrent(token))
        co_return co_await abandonChain(token);
    onAttemptConnected(node, token, probe.latencyMs, uplinkKey);
    co_return AttemptResult::ok;
}

// Runs without a wait from the caller's last chain test to the end, so no other chain can slip in
// between these steps.
void VpnNotifier::onAttemptConnected(const Server &node, int token, std::optional<qint64> latencyMs,
                                     const std::optional<QString> &uplinkKey)
{
    // The host let go of any held traffic once the tunnel was up.
    m_trafficHeld = false;
    m_connectionToken = token;
    startConnectivityWatch(node, uplinkKey);
    VpnStateChanges changes;
    changes.connectedSince = localNow();
    changes.connectedServer = std::optional<Server>(node);
    changes.connectingDetail = std::optional<QString>();
    {
        const RoadStep step("chain: announce connected");
        storeTransition(VpnStatus::connected, std::nullopt, changes);
    }
    // After a failover this may be another node than the one the user picked, so the selection
    // follows the connection.
    ref().notifier(selectedServerProvider).selectSilent(node);
    m_hasConnected = true;
    // The session id can come before or after this point. If it is here already it is confirmed
    // just below; if it is late, onSessionStarted reads this state and this latency and confirms
    // it then.
    m_attemptState = AttemptState::connected;
    m_lastProbeLatencyMs = latencyMs;
    if (m_activeSessionId)
        spawnDetached(m_sessions->confirmConnected(*m_activeSessionId, latencyMs));
    const std::shared_ptr<MirrorService> mirrors = ref().read(mirrorServiceProvider);
    // Captures the service and not this, so the refresh may run on after the notifier is disposed.
    spawnDetached([mirrors]() -> QCoro::Task<> {
        const std::shared_ptr<HttpClient> viaTunnel(buildLocalProxyClient());
        try {
            co_await mirrors->refreshConfig(viaTunnel);
        } catch (...) {
            // A refresh through the new tunnel is a bonus; the list stays as it was.
        }
    });
    // Last: its disconnect runs at once and ends this connection's session, which must by then be
    // recorded as connected, so that a late session id is ended and not confirmed.
    if (m_modeResync.consumePendingOnConnected())
        spawnDetached(reconnectForModeChange());
}

// Shared end for an engine that did not start and a host that refused the tunnel. The engine is
// stopped first; only if the chain is still current after that wait is the session closed with the
// given code.
QCoro::Task<VpnNotifier::AttemptResult> VpnNotifier::endFailedStart(int token, FailureCode code, AttemptResult result)
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<ProxyEngine> proxy = m_parts->proxy;
    co_await proxy->stop(token);
    if (!alive)
        co_return AttemptResult::superseded;
    if (!m_chain.isCurrent(token))
        co_return co_await abandonChain(token);
    closeSessionBestEffort(SessionOutcome::failed, std::nullopt, code, false);
    co_return result;
}

// Common exit for an attempt that finds itself overtaken. It releases what the token holds and
// answers superseded, which the chain takes as an end without an error message.
QCoro::Task<VpnNotifier::AttemptResult> VpnNotifier::abandonChain(int token)
{
    LoggerService::instance().i(QStringLiteral("VPN"),
                                QStringLiteral("connect chain %1 superseded — unwinding").arg(token));
    m_attemptState = AttemptState::abandoned;
    co_await releaseOwned(token);
    co_return AttemptResult::superseded;
}

QCoro::Task<void> VpnNotifier::unwindFailedAttempt(int token, QString what)
{
    LoggerService::instance().i(QStringLiteral("VpnConnect"), QStringLiteral("unwinding the failed %1").arg(what));
    co_await releaseOwned(token);
}

QCoro::Task<void> VpnNotifier::releaseOwned(int token)
{
    // Best effort: whatever is still running goes, and nothing here may stop the unwinding.
    const std::shared_ptr<VpnEngineParts> parts = m_parts;
    if (m_tunOwnerToken == token) {
        // Cleared before the wait, so a second unwinding that runs meanwhile does not stop the
        // same tunnel again.
        m_tunOwnerToken.reset();
        try {
            co_await parts->channel->stopVpn();
        } catch (...) {
        }
    }
    try {
        // Runs whether or not this token owned the tunnel, and also after a failed stopVpn. The
        // engine is told the token, so it can tell whose run is meant.
        co_await parts->proxy->stop(token);
    } catch (...) {
    }
}

// Waits for the id apart from the attempt and passes the attempt's number along, since several
// attempts may have requests out at once.
void VpnNotifier::attachSessionStart(QCoro::Task<std::optional<QString>> start, int attempt)
{
    const AliveToken alive = aliveToken();
    spawnDetached([this, alive, attempt, start = std::move(start)]() mutable -> QCoro::Task<> {
        const std::optional<QString> sessionId = co_await std::move(start);
        if (alive)
            onSessionStarted(attempt, sessionId);
    });
}

void VpnNotifier::onSessionStarted(int attempt, const std::optional<QString> &sessionId)
{
    // An id from an older attempt is treated as abandoned, whatever the current one is doing: when
    // attempt 3 gets its id while attempt 4 runs, the state of 4 is not applied to it.
    const AttemptState attemptState = m_attemptSeq == attempt ? m_attemptState : AttemptState::abandoned;
    const PendingSessionOutcome outcome = decidePendingSession(attemptState, sessionId);
    if (outcome.adopt)
        m_activeSessionId = sessionId;
    if (outcome.confirmId)
        spawnDetached(m_sessions->confirmConnected(*outcome.confirmId, m_lastProbeLatencyMs));
    if (outcome.closeId) {
        SessionEnd report;
        // The default when no reason was parked for this attempt; a parked report replaces it and
        // is cleared, so it is sent once.
        report.disconnectReason = DisconnectReason::unknown;
        // A parked end belongs to the attempt that parked it; another attempt's session ends plainly.
        if (m_pendingClose && m_pendingClose->attempt == attempt) {
            report = m_pendingClose->report;
            m_pendingClose.reset();
        }
        spawnDetached(m_sessions->end(*outcome.closeId, report));
    }
}

}  // namespace marvu
