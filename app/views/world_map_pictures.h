#pragma once

#include <QImage>
#include <QString>

class QSvgRenderer;

namespace marvu {

// The map pictures of the process, read once each: the parsed SVG for sharp redraws, and the whole
// world rasterised once at 2048 × 1024 for everything drawn while a view moves.
class WorldMapPictures {
public:
    // Null when the picture cannot be read.
    static QSvgRenderer *renderer(const QString &source);
    // Null image when the picture cannot be read.
    static QImage wholeWorld(const QString &source);
};

}  // namespace marvu
