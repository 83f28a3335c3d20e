#pragma once

#include "views/world_map_dot.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace marvu {

// What the map's overlay draws: the dots, which node is selected or connected, the pin and the theme.
struct WorldMapScene {
    QList<WorldMapDot> dots;
    std::optional<QString> selectedId;
    std::optional<QString> connectedId;
    std::optional<QPointF> pin;
    bool dark = false;

    // Something is worth pulsing: a connection, a selection or a pin.
    bool highlighted() const { return connectedId || selectedId || pin; }
};

// A new scene needs painting only when it looks different: another selection, connection, pin or
// theme, or dots that differ in number or, at some place, in node, lock, offline flag, colour or position.
bool needsRepaint(const WorldMapScene &previous, const WorldMapScene &next);

}  // namespace marvu
