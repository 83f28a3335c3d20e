#pragma once

#include "l10n/country_lookup.h"

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace marvu {

// The world map's own space: 2000 × 1000 units over the whole earth, equirectangular.
inline constexpr double worldMapWidth = 2000.0;
inline constexpr double worldMapHeight = 1000.0;
// The interactive map zooms in no further than this.
inline constexpr double worldMapMaximumScale = 10.0;

// Where a place lies on the map: x = (longitude + 180) × 2000 / 360, y = (90 − latitude) × 1000 / 180.
QPointF projectToMap(const LatLng &position);

// The centre shown when there is no pin.
QPointF defaultMapCentre();

// How the map lies in a view: a view point is the map point × scale + offset.
struct WorldMapView {
    double scale = 1.0;
    QPointF offset;

    QPointF toMap(QPointF viewPoint) const { return (viewPoint - offset) / scale; }
    QPointF toView(QPointF mapPoint) const { return mapPoint * scale + offset; }
    bool operator==(const WorldMapView &) const = default;
};

// The home card's cut-out: three times the card's width, centred on `centre` (the pin or the default).
WorldMapView previewView(QSizeF box, QPointF centre);

// The smallest scale at which the map still covers the whole view.
double minimumMapScale(QSizeF view);

// The view kept within the limits: the scale between the minimum and 10, and the map covering the
// view (the offset never positive and never leaving a gap on the right or at the bottom).
WorldMapView clampMapView(WorldMapView view, QSizeF size);

// The interactive map's first view: 1.8 × the minimum scale, centred on `centre` as far as the edges allow.
WorldMapView interactiveStartView(QSizeF size, QPointF centre);

// Zoom by `factor` keeping the map point under `anchor` (a view point) in place, within the limits.
WorldMapView zoomMapView(const WorldMapView &view, QSizeF size, QPointF anchor, double factor);

// Pan by `delta` view units, within the limits.
WorldMapView panMapView(const WorldMapView &view, QSizeF size, QPointF delta);

}  // namespace marvu
