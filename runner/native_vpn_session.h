#pragma once

#include "native_vpn_roles.h"
#include "native_vpn_state.h"
#include "native_vpn_timings.h"
#include "policy_warnings.h"
#include "tun2socks_process.h"
#include "tun_adapter_configuration.h"
#include "vpn_routes.h"

#include "platform/native_vpn_platform.h"
#include "platform/serial_worker.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace marvu {

// The host's side of one VPN connection at a time: the application already runs the proxy engine with
// its SOCKS5 inbound on 127.0.0.1:10808; the session routes the node's address past the tunnel, starts
// tun2socks, configures the TUN device it creates, and undoes all of it again.
//
// Every change of the tunnel (a connect, a stop, the undo after tun2socks ended by itself, a teardown)
// runs on one worker thread in the order it was asked for, so no two of them overlap: a connect that
// follows a stop finds DNS, the leak guard, tun2socks and the routes of the previous tunnel undone. The
// channel's calls never wait for that work; their flags decide what is asked for. Exactly one of the
// stop, the exit watcher's undo and the teardown undoes a running tunnel: whichever clears `running`.
class NativeVpnSession final : public NativeVpnPlatform {
public:
    struct Settings {
        std::filesystem::path installFolder;  // where tun2socks and xray live; empty when unknown
        std::filesystem::path logsFolder;     // for tun2socks.log
        NativeVpnTimings timings;
        // The host's log, for W lines; qWarning when empty.
        PolicyWarnings::Warn warn;
    };

    // Throws std::system_error when the worker thread cannot be started.
    NativeVpnSession(NativeVpnRoles roles, Settings settings);
    // Lets work in flight give up, lets the worker finish its queue and joins every thread. The tunnel is
    // not undone here: that is teardown()'s job.
    ~NativeVpnSession() override;

    void setTunnelEndedNotifier(std::function<void()> notify) override;
    void startVpn(const QString &vpsIp, ConnectTicket ticket) override;
    void stopVpn() override;
    void stopVpnForSwitch(const QStringList &backendUrls) override;
    bool isRunning() const override;
    std::optional<UplinkRoute> uplinkRoute() override;
    void addUpdateBypassRoutes(const QStringList &mirrorUrls, std::function<void(qint32)> recorded) override;
    void removeUpdateBypassRoutes() override;
    void cleanupLeftovers() override;
    void teardown() override;

private:
    void runConnectWorker(const QString &vpsIp, ConnectTicket &ticket, std::uint64_t teardownGeneration);
    std::optional<int> waitForAdapter(std::uint64_t teardownGeneration);
    void failConnect(ConnectTicket &ticket, const StartVpnOutcome &outcome);
    // Undoes whatever the connect did so far but DNS.
    void undoConnect();
    // Undoes whatever the connect did so far and answers it cancelled.
    void cancelConnect(ConnectTicket &ticket);
    void stop(bool holdTraffic, std::vector<std::string> backendUrls = {});
    void runStopWorker();
    // Worker only: raise (or raise again, with the routes past the tunnel as they are now) and lower the
    // guard that holds traffic while the client switches.
    void holdTraffic();
    // Lookup worker: finds the backend's addresses and has the worker let them through.
    void resolveHeldBackends(const std::vector<std::string> &backendUrls);
    void refreshHeldTraffic();
    void releaseHeldTraffic();
    void startExitWatcher();
    void watchTun2socksExit(std::unique_ptr<Process> watchHandle, std::uint64_t generation);
    void undoAfterTun2socksExit(std::uint64_t generation);
    void restoreBypassRoutes(std::uint64_t generation);
    void teardownVpn();

    bool abandoned(std::uint64_t teardownGeneration) const;
    // Sleeps, or less when a teardown begins meanwhile.
    void pause(std::chrono::milliseconds duration, std::uint64_t teardownGeneration);
    void abandonWorkInFlight();

    NativeVpnRoles m_roles;
    Settings m_settings;
    NativeVpnState m_state;
    TunAdapterConfiguration m_configuration;
    VpnRoutes m_routes;
    Tun2socksProcess m_tun2socks;

    std::mutex m_notifierMutex;
    std::function<void()> m_tunnelEnded;
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
    std::atomic<bool> m_closing{false};
    PolicyWarnings m_switchGuardWarnings;
    // Whether the switch guard is up; a teardown beside a stuck worker may lower it too.
    std::atomic<bool> m_trafficHeld{false};
    // Worker only: the addresses of the service the client asks while traffic is held.
    std::vector<IpAddress> m_heldBackends;
    // The exit watcher, which also watches the bypass routes, queues one restore at a time.
    std::atomic<bool> m_bypassRestoreQueued{false};
    // The latest exit watcher; started and joined by the worker, joined at the end by the destructor.
    std::thread m_exitWatcher;
    // Last: their threads start once everything they use exists. The update bypass routes have a worker
    // of their own, so that their name look-ups never hold up a connect or a stop.
    SerialWorker m_lookupWorker;
    SerialWorker m_worker;
};

}  // namespace marvu
