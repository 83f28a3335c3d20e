/*
 * Derives new connection states from existing ones; no method here alters the object it is called
 * on. withRates and withTransition go through copyWith, so they too lose the two fields that
 * disconnected() fills. Callers must therefore use the returned value, and a chain of calls builds
 * on each result in turn.
 */
#include "models/vpn_state.h"

namespace marvu {

VpnState VpnState::disconnected(QList<VpnTransition> transitions, int lastSessionMinutes, bool isAutoReconnect)
{
    // Starts from a default state, not a previous one, so everything not set here has its initial
    // value.
    VpnState state;
    state.m_transitions = std::move(transitions);
    state.m_lastSessionMinutes = lastSessionMinutes;
    state.m_isAutoReconnect = isAutoReconnect;
    return state;
}

VpnState VpnState::copyWith(const VpnStateChanges &changes) const
{
    VpnState copy = *this;
    copy.m_status = changes.status.value_or(m_status);
    if (changes.logLines)
        copy.m_logLines = *changes.logLines;
    copy.m_uploadBytes = changes.uploadBytes.value_or(m_uploadBytes);
    copy.m_downloadBytes = changes.downloadBytes.value_or(m_downloadBytes);
    if (changes.clearRates) {
        copy.m_uploadSpeed.reset();
        copy.m_downloadSpeed.reset();
    } else {
        if (changes.uploadSpeed)
            copy.m_uploadSpeed = changes.uploadSpeed;
        if (changes.downloadSpeed)
            copy.m_downloadSpeed = changes.downloadSpeed;
    }
    if (changes.connectedSince)
        copy.m_connectedSince = changes.connectedSince;
    // Only the outer optional is unwrapped; an empty inner one is copied and thereby clears the
    // member.
    if (changes.errorMessage)
        copy.m_errorMessage = *changes.errorMessage;
    if (changes.connectingDetail)
        copy.m_connectingDetail = *changes.connectingDetail;
    if (changes.connectedServer)
        copy.m_connectedServer = *changes.connectedServer;
    if (changes.transitions)
        copy.m_transitions = *changes.transitions;
    copy.m_lastSessionMinutes.reset();
    copy.m_isAutoReconnect = false;
    return copy;
}

VpnState VpnState::withRates(std::optional<double> upload, std::optional<double> download) const
{
    VpnStateChanges clear;
    clear.clearRates = true;
    VpnState copy = copyWith(clear);
    // copyWith takes an absent speed as "keep", so the speeds are assigned directly, where an
    // absent argument does clear.
    copy.m_uploadSpeed = upload;
    copy.m_downloadSpeed = download;
    return copy;
}

std::optional<QString> VpnState::logSnapshot() const
{
    if (m_logLines.isEmpty())
        return std::nullopt;
    // With 250 lines the copy starts at index 50; with 30 the difference of -170 is raised to 0
    // and the whole log is taken.
    return m_logLines.mid(qMax<qsizetype>(0, m_logLines.size() - snapshotLines)).join(QLatin1Char('\n'));
}

std::optional<std::chrono::milliseconds> VpnState::connectedFor(SysMicros now) const
{
    if (!m_connectedSince)
        return std::nullopt;
    // QDateTime counts in milliseconds, so `now` is reduced to them first. The result is negative
    // when `now` lies before the connection's start.
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    return std::chrono::milliseconds(m_connectedSince->msecsTo(QDateTime::fromMSecsSinceEpoch(nowMs.count())));
}

VpnState VpnState::withTransition(VpnStatus to, std::optional<QString> reason, QDateTime at) const
{
    // m_status still holds the old status here and becomes the record's "from".
    QList<VpnTransition> transitions{VpnTransition{std::move(at), m_status, to, std::move(reason)}};
    // Taking at most 19 older entries leaves room for the new one: a list of 20 loses its last,
    // the oldest.
    transitions.append(m_transitions.mid(0, maxTransitions - 1));
    VpnStateChanges changes;
    changes.status = to;
    changes.transitions = std::move(transitions);
    return copyWith(changes);
}

}  // namespace marvu
