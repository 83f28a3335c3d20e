#include "road_breakdown.h"

#include "common/connect_road_waits.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

namespace marvu::bench {
namespace {

// These must equal the names in the trace lines character for character. A step renamed where it
// is written would raise no error here: its span would stay at zero and its special handling in
// requiredShares would no longer apply.
constexpr const char *engineProcessStart = "engine: process start";
constexpr const char *engineReadinessTry = "engine: readiness try";
constexpr const char *engineReadinessPause = "engine: pause between readiness tries";
constexpr const char *tun2socksStart = "host: tun2socks start";
constexpr const char *adapterLook = "host: adapter look";
constexpr const char *adapterLookPause = "host: adapter look pause";

double msOf(qint64 us)
{
    return double(us) / 1000.0;
}

// Looks a step up by exact name; nullptr means the step is not a required wait and counts as ours.
const RoadWait *requiredWaitOf(const QString &step)
{
    // Built on the first call and kept for the process, so the pointers handed out stay valid.
    static const std::vector<RoadWait> waits = connectRoadWaits();
    for (const RoadWait &wait : waits) {
        // A wait may have no step name, and such an entry can match nothing.
        if (wait.step && step == QLatin1String(wait.step))
            return &wait;
    }
    return nullptr;
}

}  // namespace

std::vector<RoadBreakdown::Step> RoadBreakdown::stepsOf(const QString &log, qint64 fromUs, qint64 toUs)
{
    // The multiline option lets ^ and $ match at each line of the log rather than at its two ends.
    // The name is the rest of the line, spaces included.
    static const QRegularExpression line(QStringLiteral("^marvu\\.road: road (\\d+) (\\d+) (.+)$"),
                                         QRegularExpression::MultilineOption);
    std::vector<Step> steps;
    for (QRegularExpressionMatchIterator it = line.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const Step step{match.captured(3), match.captured(1).toLongLong(), match.captured(2).toLongLong()};
        // The start alone decides: a step that began before "connected" is kept whole even if it
        // ended later, and steps of other connects in the same log fall away.
        if (step.startUs >= fromUs && step.startUs <= toUs)
            steps.push_back(step);
    }
    // coveredMs needs this order, and so do the first and last sightings picked in addConnect.
    std::sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.startUs < b.startUs; });
    return steps;
}

// The time the steps cover together, overlaps counted once.
double RoadBreakdown::coveredMs(const std::vector<Step> &steps)
{
    qint64 covered = 0;
    qint64 reach = 0;
    for (const Step &step : steps) {
        // Expects steps sorted by start. For 0-10, 5-12 and 6-8 us it adds 10, then 2 (from 10 to
        // 12), then nothing, giving 12 us, where the plain sum would be 19.
        const qint64 from = std::max(step.startUs, reach);
        if (step.endUs > from)
            covered += step.endUs - from;
        reach = std::max(reach, step.endUs);
    }
    return msOf(covered);
}

void RoadBreakdown::addConnect(qint64 pressUs, qint64 connectedUs, const QString &log)
{
    const std::vector<Step> steps = stepsOf(log, pressUs, connectedUs);
    ++m_connects;
    m_roadMs += msOf(connectedUs - pressUs);
    // The part of the road that no step covers: a 250 ms road whose steps cover 230 ms adds 20 ms.
    m_betweenMs += msOf(connectedUs - pressUs) - coveredMs(steps);

    std::map<QString, bool> seen;
    std::optional<qint64> engineFrom, engineTo, deviceFrom, deviceTo;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        int depth = 0;
        for (std::size_t j = 0; j < steps.size(); ++j) {
            const Step &other = steps[j];
            const bool same = other.startUs == step.startUs && other.endUs == step.endUs;
            // A step is nested in each step whose interval contains its own: with A 0-100, B 10-50
            // and C 20-30, C gets depth 2 and B depth 1. Two steps with identical intervals would
            // hold each other, so the one earlier in the list is taken as the holder.
            if (j != i && other.startUs <= step.startUs && other.endUs >= step.endUs && (!same || j < i)) {
                ++depth;
                m_totals[other.name].holdsOthers = true;
            }
        }
        Totals &totals = m_totals[step.name];
        totals.lastsMs += msOf(step.endUs - step.startUs);
        ++totals.count;
        // The host's worker may end its step a moment after the module took its answer.
        totals.depth = std::max(totals.depth, depth);
        // True at a name's first run in this connect, the earliest one given the sort. Repeats add
        // to the duration and the count but leave the start time alone.
        if (!std::exchange(seen[step.name], true)) {
            totals.firstAtMs += msOf(step.startUs - pressUs);
            ++totals.connects;
        }
        // The engine's span runs from the end of its first process start to the end of its last
        // readiness try, since each later try overwrites engineTo. The device's span below is
        // built the same way from the adapter looks.
        if (step.name == QLatin1String(engineProcessStart) && !engineFrom)
            engineFrom = step.endUs;
        if (step.name == QLatin1String(engineReadinessTry))
            engineTo = step.endUs;
        if (step.name == QLatin1String(tun2socksStart) && !deviceFrom)
            deviceFrom = step.endUs;
        if (step.name == QLatin1String(adapterLook))
            deviceTo = step.endUs;
    }
    // A connect that lacks either end adds nothing to the span.
    if (engineFrom && engineTo)
        m_engineReadyMs += msOf(*engineTo - *engineFrom);
    if (deviceFrom && deviceTo)
        m_deviceSeenMs += msOf(*deviceTo - *deviceFrom);
}

void RoadBreakdown::addFloor(double engineMs, double tun2socksMs)
{
    m_engineFloorMs += engineMs;
    m_tun2socksFloorMs += tun2socksMs;
    // Counted apart from the connects, so the floor's mean has its own divisor.
    ++m_floors;
}

double RoadBreakdown::meanMs(double total) const
{
    return m_connects > 0 ? total / m_connects : 0;
}

double RoadBreakdown::roadMs() const
{
    return meanMs(m_roadMs);
}

double RoadBreakdown::floorMs() const
{
    return m_floors > 0 ? (m_engineFloorMs + m_tun2socksFloorMs) / m_floors : 0;
}

// What each required wait adds to the road beyond the stand-ins' own readiness. The engine's pauses
// between readiness tries and the adapter look pauses overlap the stand-ins' own start-up, which the
// floor holds already, so only the road's time past that counts for them.
std::vector<RoadBreakdown::RequiredShare> RoadBreakdown::requiredShares() const
{
    std::vector<RequiredShare> shares;
    const double engineFloor = m_floors > 0 ? m_engineFloorMs / m_floors : 0;
    const double tun2socksFloor = m_floors > 0 ? m_tun2socksFloorMs / m_floors : 0;
    for (const auto &[name, totals] : m_totals) {
        // The tries and looks get no share of their own; the pauses between them stand for the
        // waiting.
        if (!requiredWaitOf(name) || name == QLatin1String(engineReadinessTry) || name == QLatin1String(adapterLook))
            continue;
        const double lasts = meanMs(totals.lastsMs);
        if (name == QLatin1String(engineReadinessPause)) {
            const double past = std::clamp(meanMs(m_engineReadyMs) - engineFloor, 0.0, lasts);
            shares.push_back({name, past,
                              QStringLiteral("SOCKS ready %1 ms after the engine's process start on the road, "
                                             "%2 ms alone")
                                  .arg(meanMs(m_engineReadyMs), 0, 'f', 1)
                                  .arg(engineFloor, 0, 'f', 1)});
        } else if (name == QLatin1String(adapterLookPause)) {
            const double past = std::clamp(meanMs(m_deviceSeenMs) - tun2socksFloor, 0.0, lasts);
            shares.push_back({name, past,
                              QStringLiteral("device seen %1 ms after tun2socks's start on the road, %2 ms alone")
                                  .arg(meanMs(m_deviceSeenMs), 0, 'f', 1)
                                  .arg(tun2socksFloor, 0, 'f', 1)});
        } else {
            shares.push_back({name, lasts, QStringLiteral("all of it")});
        }
    }
    std::sort(shares.begin(), shares.end(), [](const RequiredShare &a, const RequiredShare &b) { return a.ms > b.ms; });
    return shares;
}

double RoadBreakdown::requiredOverFloorMs() const
{
    double sum = 0;
    for (const RequiredShare &share : requiredShares())
        sum += share.ms;
    return sum;
}

double RoadBreakdown::oursOverFloorMs() const
{
    // A remainder, not a sum of steps: a 300 ms road with a 120 ms floor and 80 ms of required
    // waits leaves 100 ms. It turns negative if floor and waits together exceed the road.
    return roadMs() - floorMs() - requiredOverFloorMs();
}

void RoadBreakdown::print() const
{
    std::vector<std::pair<QString, Totals>> rows(m_totals.begin(), m_totals.end());
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        // No division by zero here: a name enters the map through a step of some connect, and that
        // same pass counts the connect for it.
        return a.second.firstAtMs / a.second.connects < b.second.firstAtMs / b.second.connects;
    });
    std::printf("\nMeasured road from Connect to \"connected\" (means over %d connects; \"at\": ms after the press;\n"
                "\"lasts\": ms per connect, all runs together; nested steps are indented under the step "
                "holding them)\n",
                m_connects);
    std::printf("%-50s %8s %8s %6s  %-9s %s\n", "step", "at", "lasts", "runs", "kind", "in the requirement's words");
    for (const auto &[name, totals] : rows) {
        const RoadWait *wait = requiredWaitOf(name);
        const QString indented = QString(totals.depth * 2, QLatin1Char(' ')) + name;
        std::printf("%-50s %8.1f %8.1f %6.1f  %-9s %s\n", qPrintable(indented), totals.firstAtMs / totals.connects,
                    meanMs(totals.lastsMs), double(totals.count) / m_connects, wait ? "required" : "ours",
                    wait ? wait->words : "");
    }
    std::printf("%-50s %8s %8.1f %6s  %-9s\n", "between the steps (event loop, channel hops)", "",
                meanMs(m_betweenMs), "", "ours");
    std::printf("%-50s %8s %8.1f\n", "press to \"connected\"", "", roadMs());

    std::printf("\nOver the stand-ins' own readiness (%.1f ms): %.1f ms, of which required waits take %.1f ms and ours "
                "%.1f ms:\n",
                floorMs(), roadMs() - floorMs(), requiredOverFloorMs(), oursOverFloorMs());
    for (const RequiredShare &share : requiredShares())
        std::printf("  %-40s %7.1f ms  (%s)\n", qPrintable(share.step), share.ms, qPrintable(share.note));
    std::printf("  %-40s %7.1f ms, the largest:\n", "ours (everything else)", oursOverFloorMs());
    std::vector<std::pair<double, QString>> ours{{meanMs(m_betweenMs), QStringLiteral("between the steps")}};
    for (const auto &[name, totals] : m_totals) {
        // Steps that hold others are left out, because their time contains the inner steps' time
        // and would be listed twice. The lines below therefore need not add up to the total above
        // them.
        if (!requiredWaitOf(name) && !totals.holdsOthers)
            ours.emplace_back(meanMs(totals.lastsMs), name);
    }
    std::sort(ours.begin(), ours.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    // At most six lines, fewer if there are fewer entries.
    for (std::size_t i = 0; i < std::min<std::size_t>(ours.size(), 6); ++i)
        std::printf("    %-38s %7.1f ms\n", qPrintable(ours[i].second), ours[i].first);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace marvu::bench
