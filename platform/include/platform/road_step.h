#pragma once

#include <QLoggingCategory>

namespace marvu {

// Off unless enabled for debug: QT_LOGGING_RULES="marvu.road.debug=true".
Q_DECLARE_LOGGING_CATEGORY(roadLog)

// One step on the road from Connect to "connected", timed for the benchmark that lays the module's
// and the host's steps side by side. When it ends it writes one debug line,
// "road <start> <end> <name>", both times in microseconds of the system's monotonic clock, which the
// host, the module and the benchmark share. While the category is off it costs one check.
class RoadStep {
public:
    explicit RoadStep(const char *name);
    ~RoadStep();
    RoadStep(const RoadStep &) = delete;
    RoadStep &operator=(const RoadStep &) = delete;

    static qint64 nowMicroseconds();

private:
    const char *m_name;
    qint64 m_start;  // -1 while the category is off
};

}  // namespace marvu
