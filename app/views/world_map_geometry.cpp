/*
 * Converts between earth, map and view coordinates and keeps a map view within its limits. Each
 * interactive change builds a candidate scale and offset and passes it through clampMapView, while
 * the preview is computed directly and left unclamped. All functions are pure, and the caller
 * stores the result.
 */
#include "views/world_map_geometry.h"

#include <algorithm>

namespace marvu {
namespace {

// A view 400 long over a map 1000 long allows offsets from -600 to 0. The std::min keeps the lower
// bound at or below 0, as std::clamp requires.
double clampOffset(double offset, double viewLength, double mapLength)
{
    return std::clamp(offset, std::min(0.0, viewLength - mapLength), 0.0);
}

}  // namespace

QPointF projectToMap(const LatLng &position)
{
    return {(position.longitude + 180.0) * worldMapWidth / 360.0, (90.0 - position.latitude) * worldMapHeight / 180.0};
}

QPointF defaultMapCentre()
{
    return {1583.0, 389.0};
}

WorldMapView previewView(QSizeF box, QPointF centre)
{
    const double scale = box.width() / worldMapWidth * 3.0;
    return {scale, QPointF(box.width() / 2.0 - centre.x() * scale, box.height() / 2.0 - centre.y() * scale)};
}

double minimumMapScale(QSizeF view)
{
    return std::max(view.width() / worldMapWidth, view.height() / worldMapHeight);
}

WorldMapView clampMapView(WorldMapView view, QSizeF size)
{
    const double minimum = minimumMapScale(size);
    view.scale = std::clamp(view.scale, minimum, std::max(minimum, worldMapMaximumScale));
    view.offset = QPointF(clampOffset(view.offset.x(), size.width(), worldMapWidth * view.scale),
                          clampOffset(view.offset.y(), size.height(), worldMapHeight * view.scale));
    return view;
}

WorldMapView interactiveStartView(QSizeF size, QPointF centre)
{
    const double zoom = 1.8 * minimumMapScale(size);
    return clampMapView({zoom, QPointF(size.width() / 2.0 - centre.x() * zoom, size.height() / 2.0 - centre.y() * zoom)},
                        size);
}

WorldMapView zoomMapView(const WorldMapView &view, QSizeF size, QPointF anchor, double factor)
{
    const QPointF anchored = view.toMap(anchor);
    // This first clamp serves to limit the scale. The offset is then computed from the scale
    // really applied, so the anchor does not drift at the zoom limit.
    const WorldMapView limited = clampMapView({view.scale * factor, view.offset}, size);
    return clampMapView({limited.scale, anchor - anchored * limited.scale}, size);
}

WorldMapView panMapView(const WorldMapView &view, QSizeF size, QPointF delta)
{
    return clampMapView({view.scale, view.offset + delta}, size);
}

}  // namespace marvu
