#pragma once

#include "platform/native_vpn_platform.h"

#include <QStringList>

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace marvu {

// A native VPN platform that changes nothing on the machine: it records every call, keeps the
// running/connecting flags the way the real session does and lets a test decide how connects end.
// Every control and inspection operation may be called from any thread.
class RecordingNativeVpnPlatform final : public NativeVpnPlatform {
public:
    enum class ConnectMode {
        holdTicket,               // a connect stays in flight until finishConnect()
        connectOnWorkerThread,    // a connect succeeds from a worker thread, as the real one answers
    };

    explicit RecordingNativeVpnPlatform(ConnectMode mode = ConnectMode::holdTicket);
    ~RecordingNativeVpnPlatform() override;

    void setTunnelEndedNotifier(std::function<void()> notify) override;
    void startVpn(const QString &vpsIp, ConnectTicket ticket) override;
    void stopVpn() override;
    void stopVpnForSwitch(const QStringList &backendUrls) override;
    bool isRunning() const override;
    std::optional<UplinkRoute> uplinkRoute() override;
    // Answers at once with the number of mirrors.
    void addUpdateBypassRoutes(const QStringList &mirrorUrls, std::function<void(qint32)> recorded) override;
    void removeUpdateBypassRoutes() override;
    void cleanupLeftovers() override;
    void teardown() override;

    // One line per call, in order, e.g. "startVpn 203.0.113.7" or "teardown".
    QStringList calls() const;
    // Ends the connect in flight; connected brings the tunnel up. Returns false when none is in flight.
    bool finishConnect(const StartVpnOutcome &outcome);
    // The tunnel ends by itself, as when tun2socks dies; reported only when the tunnel was up.
    void endTunnelByItself();
    void setUplinkRoute(std::optional<UplinkRoute> route);

private:
    void record(const QString &call);
    void stop(const QString &call);

    const ConnectMode m_mode;
    mutable std::mutex m_mutex;
    QStringList m_calls;
    bool m_running = false;
    bool m_connecting = false;
    std::optional<ConnectTicket> m_ticketInFlight;
    std::optional<UplinkRoute> m_uplinkRoute;
    std::function<void()> m_tunnelEnded;
    std::vector<std::thread> m_workers;
};

}  // namespace marvu
