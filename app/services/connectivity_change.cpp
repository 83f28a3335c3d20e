/*
 * Filters connection kinds and compares network state before and after a change; the caller keeps
 * the previous state, empty until one is known.
 */
#include "services/connectivity_change.h"

namespace marvu {

QSet<QString> underlyingTransports(const QStringList &kinds)
{
    QSet<QString> own;
    for (const QString &kind : kinds) {
        if (kind != QLatin1String("vpn") && kind != noUplinkKey)
            own.insert(kind);
    }
    return own;
}

bool uplinkKeyChanged(const QString &current, const std::optional<QString> &previous)
{
    return previous && !current.isEmpty() && current != noUplinkKey && current != *previous;
}

bool isHandoff(const QSet<QString> &current, const std::optional<QSet<QString>> &previous)
{
    if (!previous || current.isEmpty())
        return false;
    // Same size and full containment mean equal sets; {wifi} to {wifi, ethernet} is a handoff.
    return !(current.size() == previous->size() && previous->contains(current));
}

}  // namespace marvu
