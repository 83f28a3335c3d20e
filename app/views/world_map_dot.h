#pragma once

#include "models/server.h"
#include "theme/app_palette.h"

#include <QColor>
#include <QList>
#include <QPointF>

#include <optional>

namespace marvu {

// One country on the world map: its best node, drawn at the country's position.
struct WorldMapDot {
    Server server;
    QPointF position;
    QColor color;
    bool offline = false;
    bool locked = false;
};

// One dot per country that has nodes and a position, in the order countries first appear; its node
// is the country's best. Red nodes take the palette's danger colour, yellow ones warning, any other
// success. A free node is never locked; a paid-tier node is locked for a user who does not pay,
// else when the node says so.
QList<WorldMapDot> projectDots(const QList<Server> &servers, bool userPaid, const AppPalette &palette);

// The dot a tap at `mapPoint` means: the nearest one closer than 40 map units, the earlier on a tie.
std::optional<int> dotIndexAt(const QList<WorldMapDot> &dots, QPointF mapPoint);

}  // namespace marvu
