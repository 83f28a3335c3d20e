/*
 * Brings one VPN tunnel up and down through jobs on m_worker, which runs them in the order posted.
 * A connect installs the node's bypass route, starts tun2socks, waits for its device, configures
 * it and sets DNS before it answers its ticket; a stop, an exit of tun2socks or a teardown undoes
 * these steps. Atomics in m_state carry decisions between the calling threads and the worker, and
 * two generation counters tell late work that it has been overtaken. Name look-ups run on
 * m_lookupWorker, which hands its results to m_worker.
 */
#include "native_vpn_session.h"

#include "update_mirror_host.h"

#include "platform/crash_handler.h"
#include "platform/road_step.h"

#include <QDebug>

#include <optional>

namespace marvu {
namespace {

// The one name by which the adapter wait, the uplink look-up and the switch guard refer to the TUN
// device.
const char kAdapterName[] = "marvu";

void warnThroughQt(const std::string &line)
{
    qWarning("marvu: VPN: %s", line.c_str());
}

// Applied while m_settings is initialised, before the members built from its warn function, so
// none of them is handed an empty one.
NativeVpnSession::Settings withWarnings(NativeVpnSession::Settings settings)
{
    if (!settings.warn)
        settings.warn = warnThroughQt;
    return settings;
}

}  // namespace

// The helpers are built from m_roles, m_settings and m_state, so the class must go on declaring
// those three first. The role pointers are dereferenced without a check here and later, so none
// may be null.
NativeVpnSession::NativeVpnSession(NativeVpnRoles roles, Settings settings)
    : m_roles(std::move(roles)),
      m_settings(withWarnings(std::move(settings))),
      m_configuration(*m_roles.network, *m_roles.dns, *m_roles.leakGuard, m_state, m_settings.timings, m_settings.warn),
      m_routes(*m_roles.network, *m_roles.resolver, m_state),
      m_tun2socks(*m_roles.processes, *m_roles.leftovers, *m_roles.network, m_state, m_settings.timings,
                  m_settings.logsFolder),
      m_switchGuardWarnings(m_settings.warn)
{
}

// The look-up worker finishes first because its jobs post to m_worker, and the watcher is joined
// last because a connect still on m_worker could start one. m_closing makes the watcher return
// after its current wait.
NativeVpnSession::~NativeVpnSession()
{
    m_closing = true;
    abandonWorkInFlight();
    m_lookupWorker.finish();
    m_worker.finish();
    if (m_exitWatcher.joinable())
        m_exitWatcher.join();
}

// The function is later called on the worker's thread, not on the one that set it.
void NativeVpnSession::setTunnelEndedNotifier(std::function<void()> notify)
{
    std::lock_guard lock(m_notifierMutex);
    m_tunnelEnded = std::move(notify);
}

void NativeVpnSession::startVpn(const QString &vpsIp, ConnectTicket ticket)
{
    if (m_state.running)
        return ticket.finish(StartVpnOutcome::Kind::connected);
    // The exchange claims the connect in one step: of two calls arriving together, one reads false
    // and goes on, the other is answered busy.
    if (m_state.connecting.exchange(true))
        return ticket.finish(StartVpnOutcome::Kind::busy);
    // A cancel left over from an earlier connect must not cancel this one.
    m_state.cancelRequested.exchange(false);
    // Read on the calling thread rather than in the job, so a teardown that comes while the job is
    // still queued makes it give up too.
    const std::uint64_t teardownGeneration = m_state.teardownGeneration;
    // Shared, since both the job and the refused post below need the ticket to answer.
    auto request = std::make_shared<ConnectTicket>(std::move(ticket));
    auto queue = std::make_shared<std::optional<RoadStep>>(std::in_place, "host: connect worker queue");
    const bool queued = m_worker.post([this, vpsIp, request, teardownGeneration, queue] {
        queue->reset();
        const RoadStep step("host: connect worker");
        runConnectWorker(vpsIp, *request, teardownGeneration);
    });
    if (!queued)
        failConnect(*request, StartVpnOutcome::Kind::cancelled);
}

void NativeVpnSession::stopVpn()
{
    stop(false);
}

void NativeVpnSession::stopVpnForSwitch(const QStringList &backendUrls)
{
    std::vector<std::string> urls;
    for (const QString &url : backendUrls)
        urls.push_back(url.toStdString());
    stop(true, std::move(urls));
}

// The old value of running decides who undoes the tunnel. If tun2socks ended first and its undo
// has already cleared the flag, wasRunning is false and this job leaves the tunnel alone.
void NativeVpnSession::stop(bool holdTraffic, std::vector<std::string> backendUrls)
{
    if (m_state.connecting)
        m_state.cancelRequested.exchange(true);
    // Cleared before the answer, so the status reads disconnected while the stop is still undoing.
    const bool wasRunning = m_state.running.exchange(false);
    // Posted even when no tunnel was running, because a plain stop must also lower a guard that an
    // earlier switch left up.
    m_worker.post([this, wasRunning, holdTraffic] {
        // Raised before the tunnel goes, so nothing slips out between the two tunnels.
        if (holdTraffic)
            this->holdTraffic();
        if (wasRunning)
            runStopWorker();
        if (!holdTraffic)
            releaseHeldTraffic();
    });
    // The look-ups may take their time (the old tunnel may be dead, and DNS with it), so the guard does
    // not wait for them: it lets the backend through once they are done.
    if (holdTraffic && !backendUrls.empty())
        m_lookupWorker.post([this, backendUrls = std::move(backendUrls)] { resolveHeldBackends(backendUrls); });
}

bool NativeVpnSession::isRunning() const
{
    return m_state.running;
}

std::optional<UplinkRoute> NativeVpnSession::uplinkRoute()
{
    // A device of that name, tunnel or not, never counts as the uplink.
    if (m_state.tunLuid == 0) {
        if (const std::optional<int> index = m_roles.network->linkIndex(kAdapterName)) {
            int none = 0;
            // Stores the index only if the field is still 0, so a value the worker wrote in the
            // meantime is kept.
            m_state.tunLuid.compare_exchange_strong(none, *index);
        }
    }
    const std::optional<RouteRow> route = m_routes.findPhysicalDefaultRoute();
    if (!route)
        return std::nullopt;
    UplinkRoute uplink;
    uplink.interfaceLuid = static_cast<quint64>(route->interfaceIndex);
    // An on-link route has no gateway on Linux; elsewhere its next hop reads 0.0.0.0.
    if (!route->gateway)
        uplink.ipv4NextHop = QStringLiteral("0.0.0.0");
    else if (route->gateway->family() == IpFamily::V4)
        uplink.ipv4NextHop = QString::fromStdString(route->gateway->toString());
    return uplink;
}

// The count is delivered on the look-up worker's thread, or as 0 on the caller's own thread when
// the job is refused. The guard refresh is posted to m_worker, where the pass list is kept, and
// does nothing unless traffic is held.
void NativeVpnSession::addUpdateBypassRoutes(const QStringList &mirrorUrls, std::function<void(qint32)> recorded)
{
    std::vector<std::string> urls;
    for (const QString &url : mirrorUrls)
        urls.push_back(url.toStdString());
    auto answer = std::make_shared<std::function<void(qint32)>>(std::move(recorded));
    const bool queued = m_lookupWorker.post([this, urls = std::move(urls), answer] {
        const int recorded = m_routes.addUpdateBypassRoutes(urls);
        m_worker.post([this] { refreshHeldTraffic(); });
        (*answer)(recorded);
    });
    if (!queued)
        (*answer)(0);
}

void NativeVpnSession::removeUpdateBypassRoutes()
{
    m_routes.removeUpdateBypassRoutes();
}

void NativeVpnSession::cleanupLeftovers()
{
    m_tun2socks.killOrphanedHelpers(m_settings.installFolder);
    m_tun2socks.removeStaleTunDevice();
    m_routes.removeLeftoverRoutes();
    // Lowered without asking m_trafficHeld, since a guard raised by an earlier process left no
    // flag in this one.
    m_switchGuardWarnings.report(m_roles.switchGuard->lower());
}

// Advancing the generation first wakes a paused connect and makes it give up, so the undo queued
// behind it can run within teardownWait.
void NativeVpnSession::teardown()
{
    abandonWorkInFlight();
    if (m_worker.runAndWait([this] { teardownVpn(); }, m_settings.timings.teardownWait))
        return;
    // The work in flight is stuck in a bounded step; the state's fields are taken, never shared, so
    // tearing down beside it undoes each thing once.
    m_settings.warn("teardown: the work in flight did not give way within "
                    + std::to_string(m_settings.timings.teardownWait.count()) + " ms; tearing down beside it");
    teardownVpn();
}

// Each failure path undoes what was set up by then and answers the ticket: a failed spawn removes
// the bypass route, and later failures stop tun2socks as well. The generation is tested again
// after the longer steps, since a teardown may begin during any of them.
void NativeVpnSession::runConnectWorker(const QString &vpsIp, ConnectTicket &ticket, std::uint64_t teardownGeneration)
{
    const TunAdapterConfiguration::Sleep sleep = [this, teardownGeneration](std::chrono::milliseconds duration) {
        pause(duration, teardownGeneration);
    };
    if (m_settings.installFolder.empty())
        return failConnect(ticket, StartVpnOutcome::Kind::executableDirUnknown);
    const std::filesystem::path program = m_settings.installFolder / "tun2socks";

    // Only an IPv4 address gets a bypass route; an empty text, a host name or an IPv6 address gets none.
    std::optional<RoadStep> step(std::in_place, "host: bypass route");
    if (const std::optional<IpAddress> address = IpAddress::parse(vpsIp.toStdString(), IpFamily::V4)) {
        if (!m_routes.installVpsBypassRoute(*address))
            return failConnect(ticket, StartVpnOutcome::Kind::routeBypassFailed);
    }
    // The new node's address is let through the traffic held while switching.
    step.emplace("host: switch guard refresh");
    refreshHeldTraffic();
    if (abandoned(teardownGeneration))
        return cancelConnect(ticket);

    step.emplace("host: stale device removal");
    m_tun2socks.removeStaleTunDevice();
    step.emplace("host: tun2socks start");
    if (!m_tun2socks.spawnTun2socks(program)) {
        m_routes.removeVpsBypassRoute();
        return failConnect(ticket, StartVpnOutcome::Kind::spawnFailed);
    }
    step.reset();

    const std::optional<int> device = waitForAdapter(teardownGeneration);
    // waitForAdapter returns nothing both after a teardown and after a time-out, so the teardown
    // has to be told apart before the time-out is reported.
    if (abandoned(teardownGeneration))
        return cancelConnect(ticket);
    if (!device) {
        m_tun2socks.stopTun2socks();
        m_routes.removeVpsBypassRoute();
        const QString logsFolder = QString::fromStdString(m_settings.logsFolder.string());
        return failConnect(ticket, StartVpnOutcome::tunAdapterTimeout(logsFolder));
    }

    m_state.tunLuid = *device;
    const TunAdapterConfiguration::Outcome configured = m_configuration.configureTunAdapter(*device, sleep);
    if (abandoned(teardownGeneration))
        return cancelConnect(ticket);
    if (!configured.usable()) {
        m_tun2socks.stopTun2socks();
        m_routes.removeTunDefaultRoutes();
        m_routes.removeVpsBypassRoute();
        m_state.tunLuid = 0;
        return failConnect(ticket, StartVpnOutcome::tunConfigFailed(QString::fromStdString(configured.step),
                                                                    static_cast<quint32>(configured.errorNumber)));
    }

    // The exchange also uses up the request. A stop is looked for here and once more after DNS is
    // set, as it may arrive during that step.
    if (m_state.cancelRequested.exchange(false))
        return cancelConnect(ticket);
    // Connected with DNS beside the tunnel, every name the user looks up would leave in the clear.
    step.emplace("host: DNS");
    const PolicyResult dns = m_configuration.setTunDnsServers();
    step.reset();
    if (!dns.ok()) {
        // undoConnect leaves DNS alone, so whatever part of the setting took effect is reset here.
        m_configuration.resetTunDns();
        undoConnect();
        return failConnect(ticket, StartVpnOutcome::dnsConfigFailed(QString::fromStdString(dns.message())));
    }
    if (m_state.cancelRequested.exchange(false) || abandoned(teardownGeneration)) {
        m_configuration.resetTunDns();
        return cancelConnect(ticket);
    }

    // Everything goes into the new tunnel from here.
    step.emplace("host: switch guard release");
    releaseHeldTraffic();
    // running is set before connecting is cleared; the other way round, a startVpn call in between
    // would find both false and queue a second connect.
    m_state.running.exchange(true);
    m_state.connecting.exchange(false);
    step.emplace("host: exit watcher start");
    startExitWatcher();
    step.emplace("host: connect answer");
    ticket.finish(StartVpnOutcome::Kind::connected);
}

// A pause follows each miss, the last one included: 3 attempts at 100 ms would give up after about
// 300 ms. Index 0 counts as a miss because tunLuid uses 0 for no known device.
std::optional<int> NativeVpnSession::waitForAdapter(std::uint64_t teardownGeneration)
{
    const NativeVpnTimings &timings = m_settings.timings;
    for (int attempt = 1; attempt <= timings.adapterWaitAttempts && !abandoned(teardownGeneration); ++attempt) {
        std::optional<RoadStep> step(std::in_place, "host: adapter look");
        const std::optional<int> index = m_roles.network->linkIndex(kAdapterName);
        if (index && *index != 0)
            return index;
        step.emplace("host: adapter look pause");
        pause(timings.adapterWaitInterval, teardownGeneration);
    }
    return std::nullopt;
}

// connecting is cleared before the answer, so a caller that retries as soon as it is answered is
// not told busy.
void NativeVpnSession::failConnect(ConnectTicket &ticket, const StartVpnOutcome &outcome)
{
    m_state.connecting = false;
    ticket.finish(outcome);
}

void NativeVpnSession::undoConnect()
{
    m_tun2socks.stopTun2socks();
    m_routes.removeTunDefaultRoutes();
    m_routes.removeVpsBypassRoute();
    m_configuration.disableIpv6LeakGuard();
    m_state.tunLuid = 0;
}

void NativeVpnSession::cancelConnect(ConnectTicket &ticket)
{
    // connecting stays set until the undo is done, so a startVpn call meanwhile is answered busy.
    undoConnect();
    failConnect(ticket, StartVpnOutcome::Kind::cancelled);
}

void NativeVpnSession::runStopWorker()
{
    m_configuration.disableIpv6LeakGuard();
    m_configuration.resetTunDns();
    // Stopping moves processGeneration on, which tells the exit watcher that this end of tun2socks
    // is not its to undo.
    m_tun2socks.stopTun2socks();
    m_routes.removeTunDefaultRoutes();
    m_routes.removeVpsBypassRoute();
    m_state.tunLuid = 0;
}

void NativeVpnSession::resolveHeldBackends(const std::vector<std::string> &backendUrls)
{
    std::vector<IpAddress> found;
    for (const std::string &url : backendUrls) {
        if (const std::optional<std::string> host = updateMirrorHost(url)) {
            for (const IpAddress &address : m_roles.resolver->resolveIpv4(*host))
                found.push_back(address);
        }
    }
    // m_heldBackends belongs to the worker, so the result is handed over instead of stored here.
    // It replaces the old list even when empty; until then holdTraffic passes the addresses of the
    // previous switch.
    m_worker.post([this, found = std::move(found)] {
        m_heldBackends = found;
        refreshHeldTraffic();
    });
}

// Builds the whole pass list anew on each call: two backends, the node and one mirror route give
// four addresses. A stop calls it before the undo, while the old node's route is still recorded.
void NativeVpnSession::holdTraffic()
{
    std::vector<IpAddress> passing = m_heldBackends;
    {
        // Held just to copy the destinations; raising the guard happens after the lock is
        // released.
        std::lock_guard lock(m_state.lock);
        if (m_state.vpsBypassRoute)
            passing.push_back(m_state.vpsBypassRoute->destination);
        for (const RouteRow &row : m_state.updateBypassRoutes)
            passing.push_back(row.destination);
    }
    const PolicyResult raised = m_roles.switchGuard->raise(kAdapterName, passing);
    // A guard that could not be raised again stays as it was, and is lowered all the same.
    if (raised.ok())
        m_trafficHeld = true;
    m_switchGuardWarnings.report(raised);
}

void NativeVpnSession::refreshHeldTraffic()
{
    if (m_trafficHeld)
        holdTraffic();
}

void NativeVpnSession::releaseHeldTraffic()
{
    // The exchange lets one caller lower the guard when a teardown runs beside the worker.
    if (m_trafficHeld.exchange(false))
        m_switchGuardWarnings.report(m_roles.switchGuard->lower());
}

void NativeVpnSession::startExitWatcher()
{
    // The previous watcher's tun2socks was stopped or ended before this one started, so it is done.
    if (m_exitWatcher.joinable())
        m_exitWatcher.join();
    Tun2socksProcess::WatchHandle watch = m_tun2socks.takeWatchHandle();
    if (!watch.process)
        return;
    try {
        m_exitWatcher = std::thread([this, watch = std::move(watch)]() mutable {
            const CrashHandler::ThreadStack signalStack;
            watchTun2socksExit(std::move(watch.process), watch.generation);
        });
    } catch (const std::system_error &error) {
        // The tunnel stays up in this case, but without a watcher.
        m_settings.warn(std::string("no exit watcher for tun2socks: ") + error.what());
    }
}

// Waits in slices of exitWatchInterval, so that between them it can notice a closing session, a
// newer generation or a lost bypass route.
void NativeVpnSession::watchTun2socksExit(std::unique_ptr<Process> watchHandle, std::uint64_t generation)
{
    // The table is read only after the system told of a change, not at every look.
    const std::unique_ptr<RouteChangeWatch> routeChanges = m_roles.network->watchRouteChanges();
    while (!watchHandle->waitForExit(m_settings.timings.exitWatchInterval)) {
        if (m_closing || m_state.processGeneration != generation)
            return;
        // The flag is tested last, so it is set only when a restore is really posted. Set earlier,
        // it could stay true with no job to clear it and block later restores.
        if (routeChanges->changed() && m_routes.bypassRouteMissing() && !m_bypassRestoreQueued.exchange(true))
            m_worker.post([this, generation] { restoreBypassRoutes(generation); });
    }
    watchHandle.reset();
    // A stop or a new tun2socks since then has its own undo.
    if (m_state.processGeneration == generation)
        m_worker.post([this, generation] { undoAfterTun2socksExit(generation); });
}

void NativeVpnSession::undoAfterTun2socksExit(std::uint64_t generation)
{
    // Checked again on the worker, since a stop queued ahead may have done the undo. The
    // generation comes first, so a stale job returns without clearing running for a newer tunnel.
    if (m_state.processGeneration != generation || !m_state.running.exchange(false))
        return;
    m_routes.removeTunDefaultRoutes();
    m_routes.removeVpsBypassRoute();
    m_configuration.disableIpv6LeakGuard();
    m_configuration.resetTunDns();
    m_state.tunLuid = 0;
    std::function<void()> notify;
    {
        // Copied under the lock but called outside it, so the function may itself set a new
        // notifier without a deadlock.
        std::lock_guard lock(m_notifierMutex);
        notify = m_tunnelEnded;
    }
    if (notify)
        notify();
}

void NativeVpnSession::restoreBypassRoutes(std::uint64_t generation)
{
    // Cleared before the early return, and before the routes are put back, so a loss seen from now
    // on can queue another restore.
    m_bypassRestoreQueued = false;
    if (m_state.processGeneration != generation || !m_state.running)
        return;
    // Without its route the engine's own connection to the node would loop into the tunnel.
    if (const int restored = m_routes.restoreBypassRoutes(); restored > 0)
        m_settings.warn("the uplink lost " + std::to_string(restored) + " bypass route(s); put back");
}

void NativeVpnSession::teardownVpn()
{
    // The old value is not looked at: the undo runs in any case, which also covers a connect that
    // got only part of the way.
    m_state.running.exchange(false);
    // The same undo, in the same order, as a stop.
    runStopWorker();
    releaseHeldTraffic();
}

// A connect begun at generation 4 is abandoned as soon as a teardown makes it 5.
bool NativeVpnSession::abandoned(std::uint64_t teardownGeneration) const
{
    return m_state.teardownGeneration != teardownGeneration;
}

void NativeVpnSession::pause(std::chrono::milliseconds duration, std::uint64_t teardownGeneration)
{
    std::unique_lock lock(m_pauseMutex);
    // The predicate is tested before sleeping, so an abandoned connect does not wait at all, and a
    // spurious wake-up does not shorten the pause.
    m_pauseWake.wait_for(lock, duration, [&] { return abandoned(teardownGeneration); });
}

void NativeVpnSession::abandonWorkInFlight()
{
    {
        // The counter is atomic, yet it grows under the mutex: otherwise the change and its notify
        // could fall between the test in pause() and its sleep, and the connect would sleep out
        // the full duration.
        std::lock_guard lock(m_pauseMutex);
        ++m_state.teardownGeneration;
    }
    m_pauseWake.notify_all();
}

}  // namespace marvu
