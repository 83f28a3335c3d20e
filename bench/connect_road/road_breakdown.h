#pragma once

#include <QString>

#include <map>
#include <vector>

namespace marvu::bench {

// The measured steps of press-to-connected, from the trace lines the module and the host write
// ("road <start> <end> <name>", see platform/road_step.h), over several connects: for each step
// when it begins after the press, how long it lasts and how often it runs, marked required (with
// the requirement's words, from connect_road_waits.h) or ours. It also says how much of the time
// over the stand-ins' own readiness the required waits take, and how much is left for ours.
class RoadBreakdown {
public:
    // One connect: the press and the "connected" answer, in microseconds of the monotonic clock, and
    // the log holding its trace lines (lines outside the two are ignored).
    void addConnect(qint64 pressUs, qint64 connectedUs, const QString &log);
    // The stand-ins' own readiness in milliseconds, one figure per connect.
    void addFloor(double engineMs, double tun2socksMs);

    void print() const;

    // Milliseconds per connect over the floor that required waits take, and what remains, ours.
    double requiredOverFloorMs() const;
    double oursOverFloorMs() const;

private:
    struct Step {
        QString name;
        qint64 startUs = 0;
        qint64 endUs = 0;
    };
    struct Totals {
        double firstAtMs = 0;  // summed over the connects that ran it
        double lastsMs = 0;
        int count = 0;
        int connects = 0;
        int depth = 0;
        bool holdsOthers = false;  // other steps run inside it
    };
    struct RequiredShare {
        QString step;
        double ms = 0;
        QString note;
    };

    static std::vector<Step> stepsOf(const QString &log, qint64 fromUs, qint64 toUs);
    static double coveredMs(const std::vector<Step> &steps);
    double meanMs(double total) const;
    double roadMs() const;
    double floorMs() const;
    std::vector<RequiredShare> requiredShares() const;

    std::map<QString, Totals> m_totals;
    int m_connects = 0;
    double m_roadMs = 0;
    double m_betweenMs = 0;
    double m_engineReadyMs = 0;  // on the road: from the engine's process start to SOCKS ready
    double m_deviceSeenMs = 0;   // on the road: from tun2socks's start to the device's first sighting
    double m_engineFloorMs = 0;
    double m_tun2socksFloorMs = 0;
    int m_floors = 0;
};

}  // namespace marvu::bench
