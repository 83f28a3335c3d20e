#pragma once

#include <QList>

#include <optional>

namespace marvu {

// The liveness probes of one connection as its session end reports them.
struct ProbeQuality {
    static constexpr int ringSize = 20;

    std::optional<qint64> jitterMs;
    std::optional<qint64> lossPct;
    qint64 probeCount = 0;
    bool operator==(const ProbeQuality &) const = default;

    // Over latencies oldest first, none for a failed probe: the share of failures in percent and the
    // mean deviation of the latencies from their mean (with two or more), rounded half away from zero.
    static ProbeQuality of(const QList<std::optional<qint64>> &ring);
};

}  // namespace marvu
