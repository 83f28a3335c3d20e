#pragma once

#include <embedding/channel_value.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace marvu {

class Messenger;

// The application module's client of the host's VPN channel. It keeps no state of its own. Host
// errors arrive as PlatformError and a missing handler as NotImplementedError, except where an
// operation turns them into a value.
class VpnChannelService {
public:
    static const QString methodChannelName;
    static const QString eventChannelName;
    static constexpr std::chrono::milliseconds stopWait{2000};
    static constexpr std::chrono::milliseconds statusPollInterval{50};

    explicit VpnChannelService(Messenger &messenger);

    // "startVpn" with "tun2socksPath", "vpsIp" (only when given), "splitMode", "splitApps", in this
    // order. No answer counts as false.
    QCoro::Task<bool> startVpn(QStringList splitApps, QString splitMode, QString tun2socksPath,
                               std::optional<QString> vpsIp);
    // "stopVpn", then waits up to 2 s, asking for the status every 50 ms, until the tunnel is no longer
    // reported connected; a failing status ends the wait quietly.
    QCoro::Task<void> stopVpn();
    // The same stop with {"switching": true} and "backends": a connect of the client's own follows, so
    // the host holds back what would leave beside the tunnel, but for the hosts of `backendUrls`, until
    // that connect is up or a plain stop comes.
    QCoro::Task<void> stopVpnForSwitch(QStringList backendUrls);
    // "connected" or "disconnected"; "unknown" without an answer.
    QCoro::Task<QString> getStatus();
    // The uplink key; none when the host has none to give (not implemented, or a host error).
    QCoro::Task<std::optional<QString>> getUplinkKey();
    // The host's executable folder; throws when the host answers nothing.
    QCoro::Task<QString> getNativeLibDir();
    // False whenever the host cannot open them (this host never can).
    QCoro::Task<bool> openVpnSettings();

    // Every event text the host sends, until `cancelEvents`.
    void listenEvents(std::function<void(const QString &event)> onEvent);
    void cancelEvents();

private:
    QCoro::Task<void> stop(ChannelValue arguments);

    Messenger &m_messenger;
};

}  // namespace marvu
