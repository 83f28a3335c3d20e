#pragma once

#include "services/xray_traffic.h"

#include <optional>

namespace marvu {

// Turns the proxy engine's cumulative counters into totals, rates and peaks. The first sample only
// sets the baseline; a counter that went backwards (the engine restarted) sets it again without
// counting.
class TrafficAccumulator {
public:
    // Whether rates were emitted for this sample. `elapsedSeconds` not above 0 counts as 1.
    bool sample(const XrayTraffic &counters, bool emitSpeed, double elapsedSeconds);
    void reset() { *this = TrafficAccumulator(); }

    bool hasMeasuredBytes() const { return m_hasMeasuredBytes; }
    qint64 totalDown() const { return m_totalDown; }
    qint64 totalUp() const { return m_totalUp; }
    double downRate() const { return m_downRate; }
    double upRate() const { return m_upRate; }
    double peakDown() const { return m_peakDown; }
    double peakUp() const { return m_peakUp; }

    // A peak in bits per second, rounded half away from zero; none without traffic.
    static std::optional<qint64> bitsPerSecond(double peakBytesPerSecond);

private:
    XrayTraffic m_last;
    bool m_primed = false;
    bool m_hasMeasuredBytes = false;
    qint64 m_totalDown = 0;
    qint64 m_totalUp = 0;
    double m_downRate = 0;
    double m_upRate = 0;
    double m_peakDown = 0;
    double m_peakUp = 0;
};

}  // namespace marvu
