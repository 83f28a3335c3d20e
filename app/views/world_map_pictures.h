#pragma once

#include "views/world_map_geometry.h"

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <functional>

class QSvgRenderer;

namespace marvu {

// The whole world rasterised at 2048 × 1024, for everything drawn while a view moves.
QImage renderWholeWorld(QSvgRenderer &svg);
// The view of `viewSize` rasterised from the SVG itself, at `devicePixelRatio`.
QImage renderWorldMapSharp(QSvgRenderer &svg, const WorldMapView &view, QSizeF viewSize, qreal devicePixelRatio);

// The map pictures of the process, made on a worker thread of their own, so that no frame waits for
// an SVG to be parsed or rasterised. Each picture comes back to `done` on the GUI thread, a null
// image when the SVG cannot be read; nothing comes when `receiver` is gone by then. The whole world
// is made once per source and kept.
class WorldMapPictures {
public:
    using Done = std::function<void(const QImage &)>;

    static void wholeWorld(const QString &source, QObject *receiver, Done done);
    static void sharpView(const QString &source, const WorldMapView &view, QSizeF viewSize, qreal devicePixelRatio,
                          QObject *receiver, Done done);
};

}  // namespace marvu
