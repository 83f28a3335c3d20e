// VpnNotifier: disconnect, the quota cut-off, the teardown order, the host's teardown events and the
// best-effort end of backend sessions.
#include "providers/vpn_notifier.h"

#include "providers/mirror_providers.h"
#include "providers/vpn_engine_providers.h"
#include "services/connectivity_source.h"
#include "services/logger_service.h"
#include "services/mirror_service.h"
#include "services/proxy_engine.h"
#include "services/session_api_service.h"
#include "services/stats_service.h"
#include "services/telemetry_service.h"
#include "services/vpn_channel_service.h"
#include "utils/spawn_detached.h"
#include "utils/timer_source.h"

namespace marvu {
namespace {

// What a host event means for the teardown: the reason goes into the session report, the code
// becomes the transition reason of the disconnected state, and the description goes to the log.
struct TeardownSignal {
    DisconnectReason reason;
    QString code;
    QString description;
    // With false the event counts only while the status is connected; with true it also ends an
    // attempt that is still connecting.
    bool whileConnecting;
};

// Maps the event name to its signal. Any other name gives nullopt, which makes onHostEvent return
// without touching the session.
std::optional<TeardownSignal> teardownSignalOf(const QString &event)
{
    if (event == QLatin1String("vpn_disconnected"))
        return TeardownSignal{DisconnectReason::tunDied, QStringLiteral("tun2socks_exit"),
                              QStringLiteral("tun2socks exited unexpectedly — the tunnel process died while the app "
                                             "believed it was connected"),
                              false};
    if (event == QLatin1String("vpn_stopped_external"))
        return TeardownSignal{DisconnectReason::externalStop, QStringLiteral("external_stop"),
                              QStringLiteral("tunnel revoked by the OS — another app took the VPN slot, or it was "
                                             "revoked in system settings"),
                              true};
    if (event == QLatin1String("vpn_stopped_user"))
        return TeardownSignal{DisconnectReason::user, QStringLiteral("user_stop_notification"),
                              QStringLiteral("tunnel stopped by the user from the ongoing notification"), true};
    return std::nullopt;
}

}  // namespace

// Settles the session first, then awaits the teardown, and sets the disconnected state last. A
// given reason makes this call report the session's end; without one, nothing is reported from
// here.
QCoro::Task<void> VpnNotifier::disconnect(std::optional<DisconnectReason> reason, bool isAutoReconnect,
                                          QString transitionReason)
{
    ensureEngine();
    const AliveToken alive = aliveToken();
    m_chain.begin();
    m_tunOwnerToken.reset();
    // handleQuotaCutoff sets this flag and then ignores further calls, so clearing it here lets a
    // later cut-off act again.
    m_quotaCutoffHandled = false;
    m_modeResync.clear();

    // Read before the teardown, while the state still tells how long the connection has lasted.
    // Whole minutes are kept, so 119 seconds give 1, and a negative duration after a clock change
    // gives 0.
    int minutes = 0;
    if (state().status() == VpnStatus::connected) {
        if (const auto connectedFor = state().connectedFor(Clock::current().now()))
            minutes = int(std::max<qint64>(0, std::chrono::duration_cast<std::chrono::minutes>(*connectedFor).count()));
    }
    // No reason means there is no report to send from here, as when onHostEvent has already closed
    // the session. The attempt is only marked abandoned and its id forgotten.
    if (!reason) {
        m_attemptState = AttemptState::abandoned;
        m_activeSessionId.reset();
    } else {
        closeSessionBestEffort(SessionOutcome::ended, reason, std::nullopt, true);
    }
    // These cases use the switching teardown, which marks the traffic as held. Any other reason,
    // or none, ends in a final stop.
    const bool switching = isAutoReconnect || reason == DisconnectReason::nodeSwitch
                           || reason == DisconnectReason::modeChange;
    co_await teardownServices(switching ? Teardown::forSwitch : Teardown::final);
    // The notifier may have gone during the await, so no member may be touched before this check.
    if (!alive)
        co_return;
    // An explicit transition reason wins over the automatic reconnect; with neither, the
    // transition is recorded without a reason.
    std::optional<QString> why;
    if (!transitionReason.isEmpty())
        why = transitionReason;
    else if (isAutoReconnect)
        why = QStringLiteral("auto_reconnect");
    // The transition is added to the current state first, so that its history carries over into
    // the new disconnected state.
    const VpnState recorded = withTransition(VpnStatus::disconnected, why);
    setState(VpnState::disconnected(recorded.transitions(), minutes, isAutoReconnect));
}

QCoro::Task<void> VpnNotifier::handleQuotaCutoff()
{
    // Repeated calls for the same cut-off stop here, as do calls when there is no connection or
    // attempt to end.
    if (m_quotaCutoffHandled
        || (state().status() != VpnStatus::connected && state().status() != VpnStatus::connecting))
        co_return;
    ensureEngine();
    const AliveToken alive = aliveToken();
    // Set before the first suspension, so a second call that arrives during the teardown already
    // returns at the guard.
    m_quotaCutoffHandled = true;
    m_chain.begin();
    // The report draws on the statistics and the probe results, so it is built before the teardown
    // stops the statistics.
    closeSessionBestEffort(SessionOutcome::ended, DisconnectReason::quotaExceeded, std::nullopt, true);
    co_await teardownServices();
    if (alive)
        setError(QStringLiteral("vpnErrorQuotaExceeded"), QStringLiteral("quota_exceeded"));
}

// Detaches the sources that feed the notifier. teardownServices calls it before it stops the host,
// so that events from that stop are not taken for an outside teardown. It needs m_parts to be set.
void VpnNotifier::stopListening()
{
    m_connectionToken.reset();
    // The flag is set by listenForNativeTeardown, so a repeated call does not cancel a
    // subscription that is already gone.
    if (m_listeningHostEvents) {
        m_parts->channel->cancelEvents();
        m_listeningHostEvents = false;
    }
    stopConnectivityWatch();
    m_stats->setSampleListener({});
    m_stats->setTickListener({});
    m_parts->proxy->setLogListener({});
    m_probeInFlight = false;
    m_stats->stop();
}

// Runs in a fixed order: listeners, host tunnel, proxy engine. Failures of the two stops are
// swallowed, so the callers can go on to set their final state.
QCoro::Task<void> VpnNotifier::teardownServices(Teardown kind)
{
    // This copy lives in the coroutine frame and keeps the parts alive if the notifier is
    // destroyed during an await. After the first await only this copy is used, not the members.
    const std::shared_ptr<VpnEngineParts> parts = m_parts;
    stopListening();
    m_tunOwnerToken.reset();
    // Remembers whether the host was left holding traffic, which releaseHeldTraffic later checks.
    // A final teardown clears the mark.
    m_trafficHeld = kind == Teardown::forSwitch;
    // The chain still asks the backend while traffic is held: its sessions, its node list.
    const QStringList backends = kind == Teardown::forSwitch ? ref().read(mirrorServiceProvider)->mirrors() : QStringList();
    try {
        if (kind == Teardown::forSwitch)
            co_await parts->channel->stopVpnForSwitch(backends);
        else
            co_await parts->channel->stopVpn();
    } catch (...) {
        // The teardown always completes; the host cleans up what it still holds at its own stop.
    }
    // Has its own try block, so the engine is stopped even when the host stop has thrown.
    try {
        co_await parts->proxy->stop();
    } catch (...) {
    }
}

void VpnNotifier::releaseHeldTraffic()
{
    // Reads and clears the mark in one step, so a second call, or one after a final teardown,
    // sends nothing to the host.
    if (!std::exchange(m_trafficHeld, false))
        return;
    // The chain that held it has ended: nothing of it runs on the host any more.
    const std::shared_ptr<VpnEngineParts> parts = m_parts;
    // Captures the parts instead of this, so the stop does not depend on the notifier's lifetime.
    spawnDetached([parts]() -> QCoro::Task<> {
        try {
            co_await parts->channel->stopVpn();
        } catch (const std::exception &error) {
            LoggerService::instance().w(QStringLiteral("VPN"), QStringLiteral("releasing the held traffic failed: %1")
                                                                   .arg(QString::fromUtf8(error.what())));
        }
    });
}

void VpnNotifier::disposeResources()
{
    // Without the parts there is nothing to stop, and stopListening would dereference a null
    // pointer.
    if (!m_parts)
        return;
    // The host stop below also ends any hold, so a later releaseHeldTraffic has nothing left to
    // do.
    m_trafficHeld = false;
    stopListening();
    // Both stops go at once, the engine's first; nobody waits for either.
    const std::shared_ptr<VpnEngineParts> parts = m_parts;
    spawnDetached([parts]() -> QCoro::Task<> {
        try {
            co_await parts->proxy->stop();
        } catch (const std::exception &error) {
            LoggerService::instance().w(QStringLiteral("VPN"), QStringLiteral("engine stop at disposal failed: %1")
                                                                   .arg(QString::fromUtf8(error.what())));
        }
    });
    spawnDetached([parts]() -> QCoro::Task<> {
        try {
            co_await parts->channel->stopVpn();
        } catch (const std::exception &error) {
            LoggerService::instance().w(QStringLiteral("VPN"), QStringLiteral("host stop at disposal failed: %1")
                                                                   .arg(QString::fromUtf8(error.what())));
        }
    });
}

// Builds the end report from the current state and statistics, then either sends it detached or
// parks it when no session id is known yet. It does not wait for the backend.
void VpnNotifier::closeSessionBestEffort(SessionOutcome outcome, std::optional<DisconnectReason> reason,
                                         std::optional<FailureCode> failureCode, bool withMeasuredBytes)
{
    m_attemptState = AttemptState::abandoned;
    const ProbeQuality quality = probeQuality();
    SessionEnd report;
    report.outcome = outcome;
    report.disconnectReason = reason;
    report.failureCode = failureCode;
    // When nothing was measured, the byte fields keep their defaults instead of taking the state's
    // counters.
    if (withMeasuredBytes && m_stats->hasMeasuredBytes()) {
        report.bytesUp = state().uploadBytes();
        report.bytesDown = state().downloadBytes();
    }
    report.jitterMs = quality.jitterMs;
    report.lossPct = quality.lossPct;
    report.probeCount = quality.probeCount;
    // Without an id there is no session to address. The report is kept with the attempt's sequence
    // number, which ties it to this attempt, and the peak rates are saved with it now.
    if (!m_activeSessionId) {
        report.peakDownBps = m_stats->peakDownBps();
        report.peakUpBps = m_stats->peakUpBps();
        m_pendingClose = PendingClose{m_attemptSeq, report};
        return;
    }
    // Taking the id out while using it keeps a later close from ending the same session twice.
    const QString sessionId = *std::exchange(m_activeSessionId, std::nullopt);
    spawnDetached(m_sessions->end(sessionId, report));
}

void VpnNotifier::listenForNativeTeardown()
{
    // The host may call back after the notifier is gone; the captured token then makes the
    // callback do nothing.
    const AliveToken alive = aliveToken();
    m_parts->channel->listenEvents([this, alive](const QString &event) {
        if (alive)
            onHostEvent(event);
    });
    m_listeningHostEvents = true;
}

void VpnNotifier::onHostEvent(const QString &event)
{
    const std::optional<TeardownSignal> signal = teardownSignalOf(event);
    const VpnStatus status = state().status();
    // A tunnel exit during connecting is ignored here, while an external or user stop is handled
    // in both states. In any other status the event has no effect.
    if (!signal || !(status == VpnStatus::connected || (signal->whileConnecting && status == VpnStatus::connecting)))
        return;
    if (event == QLatin1String("vpn_disconnected")) {
        // Duration and server are read now, because the disconnect below replaces the state that
        // holds them.
        std::optional<qint64> sessionMs;
        if (const auto connectedFor = state().connectedFor(Clock::current().now()))
            sessionMs = connectedFor->count();
        const std::optional<Server> &node = state().connectedServer();
        reportTelemetry(QStringLiteral("tun2socks_unexpected_exit"),
                        node ? std::optional<QString>(node->id) : std::nullopt, sessionMs);
    }
    LoggerService::instance().w(QStringLiteral("VpnTeardown"), signal->description);
    closeSessionBestEffort(SessionOutcome::ended, signal->reason, std::nullopt, true);
    // The session was closed just above with its real reason, so none is passed here, which avoids
    // a second report and selects the final teardown.
    spawnDetached(disconnect(std::nullopt, false, signal->code));
}

void VpnNotifier::reportTelemetry(const QString &reason, std::optional<QString> nodeId,
                                  std::optional<qint64> sessionMs) const
{
    spawnDetached(TelemetryService::reportDisconnect(ref().read(mirrorServiceProvider), reason, std::move(nodeId),
                                                     sessionMs));
}

}  // namespace marvu
