/*
 * Reduces probe results to a loss share over all entries and a jitter over the answered ones. An
 * empty ring returns early with both unset, before the division by its size.
 */
#include "services/probe_quality.h"

#include <cmath>

namespace marvu {

ProbeQuality ProbeQuality::of(const QList<std::optional<qint64>> &ring)
{
    ProbeQuality quality;
    quality.probeCount = ring.size();
    if (ring.isEmpty())
        return quality;
    QList<double> latencies;
    for (const std::optional<qint64> &entry : ring) {
        if (entry)
            latencies.append(double(*entry));
    }
    // With 20 entries of which 3 failed, 300 / 20 gives 15.
    quality.lossPct = std::lround(double(ring.size() - latencies.size()) * 100.0 / double(ring.size()));
    if (latencies.size() >= 2) {
        double sum = 0;
        for (double latency : latencies)
            sum += latency;
        const double mean = sum / double(latencies.size());
        double deviation = 0;
        for (double latency : latencies)
            deviation += std::abs(latency - mean);
        // Latencies 10, 20 and 60 have the mean 30 and deviations 20, 10 and 30, so 60 / 3 gives
        // 20.
        quality.jitterMs = std::lround(deviation / double(latencies.size()));
    }
    return quality;
}

}  // namespace marvu
