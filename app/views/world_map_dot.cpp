/*
 * Condenses the server list into one dot per country and finds the dot a tap means. Each country
 * group's best node supplies colour, status and lock, while the position comes from the country
 * code alone. Both functions keep no state, so an index from dotIndexAt fits only the list it was
 * computed on.
 */
#include "views/world_map_dot.h"

#include "services/node_choice.h"
#include "views/health_colors.h"
#include "views/world_map_geometry.h"

#include <QLineF>

namespace marvu {
namespace {

constexpr double tapReach = 40.0;

bool isLocked(const Server &server, bool userPaid)
{
    if (server.tier == QLatin1String("FREE"))
        return false;
    return !userPaid || server.locked;
}

}  // namespace

QList<WorldMapDot> projectDots(const QList<Server> &servers, bool userPaid, const AppPalette &palette)
{
    QList<WorldMapDot> dots;
    for (const CountryGroup &group : groupByCountry(servers)) {
        if (group.countryCode.isEmpty())
            continue;
        const std::optional<LatLng> position = latLngForCountry(group.countryCode);
        if (!position)
            continue;
        const std::optional<Server> best = pickBest(group.servers, {});
        if (!best)
            continue;
        dots.append(WorldMapDot{*best, projectToMap(*position), paletteColor(palette, healthDotColor(best->health)),
                                best->status != QLatin1String("online"), isLocked(*best, userPaid)});
    }
    return dots;
}

std::optional<int> dotIndexAt(const QList<WorldMapDot> &dots, QPointF mapPoint)
{
    std::optional<int> nearest;
    // Starting at the reach makes it the first distance to beat, so a dot exactly 40 units away is
    // not hit.
    double nearestDistance = tapReach;
    for (int index = 0; index < dots.size(); ++index) {
        const double distance = QLineF(dots[index].position, mapPoint).length();
        if (distance < nearestDistance) {
            nearest = index;
            nearestDistance = distance;
        }
    }
    return nearest;
}

}  // namespace marvu
