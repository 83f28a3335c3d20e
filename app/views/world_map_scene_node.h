#pragma once

#include "views/world_map_geometry.h"
#include "views/world_map_scene.h"

#include <QColor>
#include <QPointF>
#include <QSGTransformNode>

#include <optional>

class QSGGeometryNode;

namespace marvu {

// The map's overlay as scene-graph meshes in map units, under the view's transform. The two halos
// that pulse (the connected dot's and the pin's) and the gliding pin have meshes of their own, so a
// pulse tick rewrites a few hundred vertices and nothing else: no repaint, no texture upload.
class WorldMapSceneNode : public QSGTransformNode {
public:
    WorldMapSceneNode();

    void setView(const WorldMapView &view);
    // Rebuilds every mesh for the scene, with dot radius `radius` and edges `fringe` map units soft.
    void setScene(const WorldMapScene &scene, double radius, double fringe);
    // The pulse at `pulse` (0 to 1), the pin drawn at `pinAt`.
    void setPulse(double pulse, std::optional<QPointF> pinAt);

private:
    // The dots below the connected one's halo, that halo, the dots from the connected one on, the
    // pin's halo and the pin: the painting order of one pass over the dots.
    QSGGeometryNode *m_below;
    QSGGeometryNode *m_connectedHalo;
    QSGGeometryNode *m_above;
    QSGGeometryNode *m_pinHalo;
    QSGGeometryNode *m_pin;

    double m_radius = 0;
    double m_fringe = 1;
    bool m_dark = false;
    bool m_hasPin = false;
    std::optional<QPointF> m_connectedAt;
    QColor m_connectedColor;
};

}  // namespace marvu
