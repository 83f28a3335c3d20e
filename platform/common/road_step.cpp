/*
 * Logs the start and end of a scope in microseconds, from a monotonic clock whose values are good
 * for differences, not dates.
 */
#include "platform/road_step.h"

#include <chrono>

namespace marvu {

Q_LOGGING_CATEGORY(roadLog, "marvu.road", QtWarningMsg)

RoadStep::RoadStep(const char *name) : m_name(name), m_start(roadLog().isDebugEnabled() ? nowMicroseconds() : -1) {}

RoadStep::~RoadStep()
{
    // A start of -1 means debug logging was off at construction, so nothing is printed.
    if (m_start >= 0)
        qCDebug(roadLog, "road %lld %lld %s", static_cast<long long>(m_start),
                static_cast<long long>(nowMicroseconds()), m_name);
}

qint64 RoadStep::nowMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace marvu
