#pragma once

#include "models/server.h"
#include "models/vpn_status.h"
#include "models/vpn_transition.h"
#include "utils/clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace marvu {

// What a copy of VpnState replaces. An absent member keeps the current value. The three tri-state
// members tell "keep" (absent) from "clear" (present and empty) and "set".
struct VpnStateChanges {
    std::optional<VpnStatus> status;
    std::optional<QStringList> logLines;
    std::optional<qint64> uploadBytes;
    std::optional<qint64> downloadBytes;
    std::optional<double> uploadSpeed;
    std::optional<double> downloadSpeed;
    std::optional<QDateTime> connectedSince;
    std::optional<std::optional<QString>> errorMessage;
    std::optional<std::optional<QString>> connectingDetail;
    std::optional<std::optional<Server>> connectedServer;
    std::optional<QList<VpnTransition>> transitions;
    bool clearRates = false;  // both speeds absent, whatever the speeds above say
};

// The one immutable snapshot of the VPN connection, held by vpnProvider and replaced whole.
class VpnState {
public:
    static constexpr int maxTransitions = 20;
    static constexpr int snapshotLines = 200;

    // The initial state: disconnected, nothing measured, no node, no transitions.
    VpnState() = default;
    // The state a disconnect builds: no log, no bytes, no node, the given transitions, and the two
    // fields only such a state carries.
    static VpnState disconnected(QList<VpnTransition> transitions, int lastSessionMinutes, bool isAutoReconnect);

    VpnStatus status() const { return m_status; }
    const QStringList &logLines() const { return m_logLines; }
    qint64 uploadBytes() const { return m_uploadBytes; }
    qint64 downloadBytes() const { return m_downloadBytes; }
    std::optional<double> uploadSpeed() const { return m_uploadSpeed; }
    std::optional<double> downloadSpeed() const { return m_downloadSpeed; }
    const std::optional<QDateTime> &connectedSince() const { return m_connectedSince; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &connectingDetail() const { return m_connectingDetail; }
    const std::optional<Server> &connectedServer() const { return m_connectedServer; }
    std::optional<int> lastSessionMinutes() const { return m_lastSessionMinutes; }
    bool isAutoReconnect() const { return m_isAutoReconnect; }
    const QList<VpnTransition> &transitions() const { return m_transitions; }
    bool usingIpv6() const { return false; }

    // Every copy drops lastSessionMinutes and isAutoReconnect: they belong to a disconnect's state.
    VpnState copyWith(const VpnStateChanges &changes = {}) const;
    // A copy whose two speeds are exactly these, an absent one included.
    VpnState withRates(std::optional<double> upload, std::optional<double> download) const;
    // The last 200 log lines joined by line feeds; none without lines.
    std::optional<QString> logSnapshot() const;
    // How long before `now` the connection came up; none without connectedSince.
    std::optional<std::chrono::milliseconds> connectedFor(SysMicros now) const;
    // A copy in the new status with the change recorded first in the transitions (at most 20 kept).
    // Recorded even when the status stays the same.
    VpnState withTransition(VpnStatus to, std::optional<QString> reason, QDateTime at) const;

    bool operator==(const VpnState &) const = default;

private:
    VpnStatus m_status = VpnStatus::disconnected;
    QStringList m_logLines;
    qint64 m_uploadBytes = 0;
    qint64 m_downloadBytes = 0;
    std::optional<double> m_uploadSpeed;
    std::optional<double> m_downloadSpeed;
    std::optional<QDateTime> m_connectedSince;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_connectingDetail;
    std::optional<Server> m_connectedServer;
    std::optional<int> m_lastSessionMinutes;
    bool m_isAutoReconnect = false;
    QList<VpnTransition> m_transitions;
};

}  // namespace marvu
