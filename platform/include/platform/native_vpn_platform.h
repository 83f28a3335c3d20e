#pragma once

#include "platform/connect_ticket.h"
#include "platform/uplink_route.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace marvu {

// The native VPN platform behind the host's VPN channel: the tunnel session and the update bypass
// routes. The channel checks the arguments and words the answers; it calls every
// operation on the main thread.
class NativeVpnPlatform {
public:
    virtual ~NativeVpnPlatform() = default;

    // Where the platform reports, from any thread, that the tunnel ended by itself while it was up.
    // The channel sets it when it is made, before its first call; the latest one counts.
    virtual void setTunnelEndedNotifier(std::function<void()> notify) = 0;

    // Finishes the ticket exactly once: at once with connected when the tunnel is already up or with busy
    // when a connect is in flight; otherwise when the connect started here ends.
    virtual void startVpn(const QString &vpsIp, ConnectTicket ticket) = 0;
    // Returns at once; undoing the tunnel may go on in the background. Also lets go of traffic held by
    // stopVpnForSwitch().
    virtual void stopVpn() = 0;
    // A stop after which the client connects again at once (a change of node or mode, a reconnect of its
    // own): from before the tunnel goes until the next one is up, a stopVpn() or a teardown, nothing
    // leaves by another link than the routes past the tunnel and to the hosts of `backendUrls`, which
    // the client still asks meanwhile (its node list, its sessions).
    virtual void stopVpnForSwitch(const QStringList &backendUrls) = 0;
    virtual bool isRunning() const = 0;
    // The physical IPv4 default route, never the tunnel's; none when there is no such route.
    virtual std::optional<UplinkRoute> uplinkRoute() = 0;
    // Looks the mirrors' hosts up off the caller's thread, each look-up within a time limit, routes their
    // addresses past the tunnel, then calls `recorded` once, from any thread, with how many bypass routes
    // it recorded.
    virtual void addUpdateBypassRoutes(const QStringList &mirrorUrls, std::function<void(qint32)> recorded) = 0;
    virtual void removeUpdateBypassRoutes() = 0;

    // Ends the helper programs that an earlier run left running from the install folder and removes the
    // TUN device and the routes tagged as this program's that it left behind. The host calls it once at
    // start-up, before anything else of it runs.
    virtual void cleanupLeftovers() = 0;

    // Undoes what a running or an abruptly ended earlier run left on the machine, and a connect in flight
    // with it; returns when that is done, or after a bounded wait. The host calls it once at start-up and
    // once when the window goes, each time after the channel stopped delivering; any thread may call it.
    virtual void teardown() = 0;
};

}  // namespace marvu
