#pragma once

#include "models/country_group.h"
#include "models/server.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace marvu {

// Node id → measured TCP connect time in milliseconds; none for an unreachable node.
using LatencyMap = QHash<QString, std::optional<qint64>>;

// The latency a node without a measurement sorts with.
inline constexpr qint64 missingLatencyMs = qint64(1) << 30;

// The best node: among the connectable ones (all, when none can connect), the healthiest, not likely
// blocked, highest recommended (scored before unscored), fastest, then the earliest. None for an
// empty list.
std::optional<Server> pickBest(const QList<Server> &servers, const LatencyMap &latencies);

// Groups by the upper-cased country code, in the order codes are first seen; each group is named by
// its first node's country.
QList<CountryGroup> groupByCountry(const QList<Server> &servers);

// The server list's first tab for a role: "SVIP", "VIP" or "FREE", as its index in `tabLabels`
// (0 when absent).
int initialServerTabIndex(const QString &role, const QStringList &tabLabels);

}  // namespace marvu
