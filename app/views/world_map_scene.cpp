/*
 * Compares two scenes by what shows on screen, testing the scene-wide values and the dot count
 * before any single dot.
 */
#include "views/world_map_scene.h"

namespace marvu {
namespace {

bool sameLook(const WorldMapDot &a, const WorldMapDot &b)
{
    return a.server.id == b.server.id && a.locked == b.locked && a.offline == b.offline && a.color == b.color &&
           a.position == b.position;
}

}  // namespace

bool needsRepaint(const WorldMapScene &previous, const WorldMapScene &next)
{
    if (previous.selectedId != next.selectedId || previous.connectedId != next.connectedId ||
        previous.pin != next.pin || previous.dark != next.dark || previous.dots.size() != next.dots.size())
        return true;
    // Equal counts let one index serve both lists; reordered dots count as a change.
    for (qsizetype index = 0; index < next.dots.size(); ++index) {
        if (!sameLook(previous.dots[index], next.dots[index]))
            return true;
    }
    return false;
}

}  // namespace marvu
