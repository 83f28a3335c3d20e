#pragma once

#include "models/disconnect_reason.h"
#include "models/app_mode_config.h"
#include "models/failure_code.h"
#include "models/server.h"
#include "models/vpn_consent_cause.h"
#include "models/vpn_state.h"
#include "services/connect_chain.h"
#include "services/mode_resync_policy.h"
#include "services/pending_session.h"
#include "services/probe_quality.h"
#include "services/reconnect_budget.h"
#include "state/async_value.h"
#include "state/notifier.h"
#include "utils/clock.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace marvu {

class AuthService;
class Ipv6ProbeService;
class SessionApiService;
class StatsService;
class Timer;
class TimerSource;
struct VpnEngineParts;

// The connection state machine behind vpnProvider. One connect chain orders every request: connect,
// disconnect, a quota cut-off and a liveness failover each begin a new generation, and a request
// that finds its token stale after an await unwinds only what it owns (its engine by owner token,
// the host tunnel only when it is the recorded owner). All work runs on the main event loop. Its
// operations are virtual so that screens can be tested against a recording double.
//
// The engine (proxy process, host channel, connectivity watch) is made on the first connect, so a
// notifier that never connects touches nothing outside the application.
class VpnNotifier : public Notifier<VpnState> {
public:
    static constexpr int nodesPerChain = 3;
    static constexpr int busyRetries = 8;
    static constexpr std::chrono::milliseconds busyRetryWait{750};
    static constexpr std::chrono::milliseconds probeRetryWait{1000};
    static constexpr double healthyDownloadBytesPerSecond = 102400;
    static constexpr std::chrono::seconds foregroundLivenessCadence{15};
    static constexpr std::chrono::seconds backgroundLivenessCadence{30};
    static constexpr std::chrono::milliseconds reconnectDebounce{2000};
    static constexpr std::chrono::milliseconds reconnectPause{2000};

    VpnNotifier();
    ~VpnNotifier() override;

    virtual QCoro::Task<void> connect(Server first, bool isFastest = false, bool resetRetries = true);
    virtual QCoro::Task<void> disconnect(std::optional<DisconnectReason> reason, bool isAutoReconnect = false,
                                         QString transitionReason = {});
    virtual QCoro::Task<void> handleQuotaCutoff();
    virtual QCoro::Task<void> reconnectForModeChange();
    virtual QSet<QString> lastTriedNodeIds() const;
    virtual std::optional<VpnConsentCause> consentCause() const;
    virtual QCoro::Task<bool> openVpnSettings();

    // The probe figures of the current connection, as its session end reports them.
    ProbeQuality probeQuality() const { return ProbeQuality::of(m_probeRing); }

protected:
    VpnState build() override;

private:
    enum class AttemptResult { ok, xrayFailed, tunFailed, tunnelDead, superseded };
    // Whether a connect of the client's own follows the teardown (a switch of node or mode, a
    // failover, a reconnect): the host then holds traffic back until a tunnel is up again.
    enum class Teardown { final, forSwitch };

    // The nodes one chain gave up on; those it already tried again with new credentials (once
    // each, so a node whose credentials change on every fetch cannot keep the chain going); and
    // whether it fetched the list again.
    struct ChainNodes {
        QSet<QString> failed;
        QSet<QString> retried;
        bool refetched = false;
    };

    void ensureEngine();
    QCoro::Task<void> connectWithFailover(Server node, ChainNodes chain, int token, bool isFailover = false);
    QCoro::Task<AttemptResult> attemptConnect(Server node, int token);
    QCoro::Task<AttemptResult> attemptTunnel(Server node, int token, AppModeConfig mode);
    QCoro::Task<AttemptResult> endFailedStart(int token, FailureCode code, AttemptResult result);
    QCoro::Task<AttemptResult> abandonChain(int token);
    QCoro::Task<void> unwindFailedAttempt(int token, QString what);
    QCoro::Task<void> releaseOwned(int token);
    std::optional<Server> pickConnectCandidate(const QSet<QString> &exclude, std::optional<QString> avoidIp,
                                               std::optional<qint64> avoidPort,
                                               const std::optional<QList<Server>> &fallback) const;
    std::optional<QList<Server>> currentServerList() const;
    void onAttemptConnected(const Server &node, int token, std::optional<qint64> latencyMs,
                            const std::optional<QString> &uplinkKey);
    void attachSessionStart(QCoro::Task<std::optional<QString>> start, int attempt);
    void onSessionStarted(int attempt, const std::optional<QString> &sessionId);
    void setError(const QString &key, const QString &reason);
    void storeTransition(VpnStatus to, std::optional<QString> reason = std::nullopt, VpnStateChanges changes = {});
    VpnState withTransition(VpnStatus to, const std::optional<QString> &reason) const;

    // Teardown and sessions.
    QCoro::Task<void> teardownServices(Teardown kind = Teardown::final);
    // Lets go of traffic the host holds for a switch that will not connect after all.
    void releaseHeldTraffic();
    void stopListening();
    void disposeResources();
    void closeSessionBestEffort(SessionOutcome outcome, std::optional<DisconnectReason> reason,
                                std::optional<FailureCode> failureCode, bool withMeasuredBytes);
    void listenForNativeTeardown();
    void onHostEvent(const QString &event);
    void reportTelemetry(const QString &reason, std::optional<QString> nodeId,
                         std::optional<qint64> sessionMs = std::nullopt) const;

    // Liveness.
    void resetStallTracking();
    void onTrafficTick(std::optional<double> upload, std::optional<double> download);
    QCoro::Task<void> checkStall();
    QCoro::Task<bool> isNetworkUp();
    QCoro::Task<void> failoverFrom(Server node, int token);
    void onServerListChanged(const AsyncValue<QList<Server>> &value);
    QCoro::Task<void> drainCurrentNode(Server node);

    // Network change.
    void startConnectivityWatch(const Server &node, const std::optional<QString> &uplinkKey);
    void stopConnectivityWatch();
    QCoro::Task<void> onConnectivityChanged(QStringList kinds, int watch, Server node);
    QCoro::Task<void> autoReconnect(Server node);
    static void refreshIpv6Reachability(std::shared_ptr<Ipv6ProbeService> probe);
    std::optional<Server> resolveFreshConnectable(const Server &node) const;
    bool isSignedIn() const;

    std::shared_ptr<AuthService> m_auth;
    std::shared_ptr<SessionApiService> m_sessions;
    std::shared_ptr<VpnEngineParts> m_parts;
    std::shared_ptr<TimerSource> m_timers;
    std::unique_ptr<StatsService> m_stats;
    ReconnectBudget m_budget;
    ModeResyncPolicy m_modeResync;
    ConnectChain m_chain;

    QSet<QString> m_triedNodeIds;
    bool m_hasConnected = false;
    bool m_fastestMode = false;
    std::optional<QString> m_chainCountry;
    bool m_quotaCutoffHandled = false;
    std::optional<int> m_tunOwnerToken;
    // The chain whose attempt made the current connection; none once a teardown or failover began.
    std::optional<int> m_connectionToken;
    std::optional<QString> m_activeSessionId;
    AttemptState m_attemptState = AttemptState::abandoned;
    int m_attemptSeq = 0;
    std::optional<qint64> m_lastProbeLatencyMs;
    std::optional<PendingClose> m_pendingClose;
    bool m_modeReconnecting = false;
    bool m_draining = false;
    bool m_probeInFlight = false;
    int m_consecutiveProbeFails = 0;
    std::optional<SysMicros> m_livenessMark;
    QList<std::optional<qint64>> m_probeRing;
    bool m_listeningHostEvents = false;
    // A switch's stop asked the host to hold traffic, and no tunnel or plain stop has ended that yet.
    bool m_trafficHeld = false;
    int m_watchGeneration = 0;
    std::optional<int> m_connectivitySubscription;
    std::optional<QString> m_watchLastKey;
    std::optional<QSet<QString>> m_watchLastKinds;
    std::unique_ptr<Timer> m_reconnectDebounce;
};

}  // namespace marvu
