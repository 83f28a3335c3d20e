#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace marvu {

// The host's name of the physical default route when there is none.
inline const QString noUplinkKey = QStringLiteral("none");

// The connection kinds other than "vpn" and "none": the computer's own networks.
QSet<QString> underlyingTransports(const QStringList &kinds);

// The physical uplink really moved: a new key after a known one. The first key, a key that goes
// away ("none") and one that comes back unchanged are no change.
bool uplinkKeyChanged(const QString &current, const std::optional<QString> &previous);

// Without an uplink key: the set of own networks changed while some remain.
bool isHandoff(const QSet<QString> &current, const std::optional<QSet<QString>> &previous);

}  // namespace marvu
