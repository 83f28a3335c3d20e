/*
 * Folds successive readings of running counters into byte totals and, only when the caller asks
 * for speed, into rates and peaks.
 */
#include "services/traffic_accumulator.h"

#include <algorithm>
#include <cmath>

namespace marvu {

bool TrafficAccumulator::sample(const XrayTraffic &counters, bool emitSpeed, double elapsedSeconds)
{
    if (!m_primed) {
        m_primed = true;
        m_last = counters;
        return false;
    }
    const qint64 down = counters.downlink - m_last.downlink;
    const qint64 up = counters.uplink - m_last.uplink;
    // The baseline moves before the sign check, so after a restart the next difference is taken
    // from the new, lower counters.
    m_last = counters;
    if (down < 0 || up < 0)
        return false;
    m_totalDown += down;
    m_totalUp += up;
    m_hasMeasuredBytes = true;
    if (!emitSpeed)
        return false;
    const double elapsed = elapsedSeconds > 0 ? elapsedSeconds : 1;
    m_downRate = double(down) / elapsed;
    m_upRate = double(up) / elapsed;
    m_peakDown = std::max(m_peakDown, m_downRate);
    m_peakUp = std::max(m_peakUp, m_upRate);
    return true;
}

std::optional<qint64> TrafficAccumulator::bitsPerSecond(double peakBytesPerSecond)
{
    // The negated comparison also turns NaN away.
    if (!(peakBytesPerSecond > 0))
        return std::nullopt;
    return std::lround(peakBytesPerSecond * 8);
}

}  // namespace marvu
