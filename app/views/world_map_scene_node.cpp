/*
 * Builds the map overlay from coloured triangle meshes held in five child nodes under one view
 * transform. setScene fills the two dot meshes and stores what the halos need; setPulse then fills
 * the halo and pin meshes from those stored values. Moving the view changes only the matrix.
 */
#include "views/world_map_scene_node.h"

#include "views/disc_mesh.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

namespace marvu {
namespace {

const QColor pinColor(0x4F, 0xC3, 0xF7);
const QColor offlineRingColor(0xFF, 0xB3, 0x00);

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

QSGGeometryNode *meshNode(QSGNode *parent)
{
    auto *node = new QSGGeometryNode;
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0, QSGGeometry::UnsignedIntType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    node->setGeometry(geometry);
    node->setMaterial(new QSGVertexColorMaterial);
    // These flags make deleting the parent free the node together with its geometry and material.
    node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial | QSGNode::OwnedByParent);
    parent->appendChildNode(node);
    return node;
}

void show(QSGGeometryNode *node, const DiscMesh &mesh)
{
    mesh.copyInto(*node->geometry());
    // The scene graph does not notice rewritten vertices by itself; without this mark the old mesh
    // would stay on screen.
    node->markDirty(QSGNode::DirtyGeometry);
}

void addDot(DiscMesh &mesh, const WorldMapScene &scene, const WorldMapDot &dot, double radius)
{
    const QColor ring = scene.dark ? QColor(Qt::black) : QColor(Qt::white);
    const QColor badge = scene.dark ? QColor(255, 255, 255, qRound(0.70 * 255)) : QColor(0, 0, 0, qRound(0.54 * 255));
    const QPointF at = dot.position;
    // A selected dot gets a still halo, unless it is also the connected one, whose pulsing halo
    // setPulse draws.
    if (scene.selectedId && dot.server.id == *scene.selectedId &&
        !(scene.connectedId && dot.server.id == *scene.connectedId))
        mesh.addDisc(at, 1.5 * radius, withAlpha(dot.color, 80));
    mesh.addDisc(at, radius + 2, ring);
    mesh.addDisc(at, radius, dot.color);
    if (dot.offline)
        mesh.addRing(at, radius + 5, 2.5, offlineRingColor);
    if (dot.locked) {
        // Up and to the right, since y grows downwards.
        const QPointF corner = at + QPointF(0.9 * radius, -0.9 * radius);
        mesh.addDisc(corner, 0.55 * radius, ring);
        mesh.addDisc(corner, 0.4 * radius, badge);
    }
}

}  // namespace

// The children are appended in member declaration order, and that is the order they are painted
// in.
WorldMapSceneNode::WorldMapSceneNode()
    : m_below(meshNode(this)),
      m_connectedHalo(meshNode(this)),
      m_above(meshNode(this)),
      m_pinHalo(meshNode(this)),
      m_pin(meshNode(this))
{
}

void WorldMapSceneNode::setView(const WorldMapView &view)
{
    QMatrix4x4 matrix;
    matrix.translate(float(view.offset.x()), float(view.offset.y()));
    matrix.scale(float(view.scale));
    if (matrix == this->matrix())
        return;
    setMatrix(matrix);
    markDirty(QSGNode::DirtyMatrix);
}

// Leaves the halo and pin meshes as they were, so setPulse must follow to bring them in line with
// the new scene.
void WorldMapSceneNode::setScene(const WorldMapScene &scene, double radius, double fringe)
{
    m_radius = radius;
    m_fringe = fringe;
    m_dark = scene.dark;
    m_hasPin = scene.pin.has_value();
    m_connectedAt.reset();
    DiscMesh below(fringe);
    DiscMesh above(fringe);
    for (const WorldMapDot &dot : scene.dots) {
        // The first match switches the target mesh for the rest of the loop: with dots A, B, C and
        // B connected, A goes below the halo, B and C above it.
        if (!m_connectedAt && scene.connectedId && dot.server.id == *scene.connectedId) {
            m_connectedAt = dot.position;
            m_connectedColor = withAlpha(dot.color, 60);
        }
        addDot(m_connectedAt ? above : below, scene, dot, radius);
    }
    show(m_below, below);
    show(m_above, above);
}

void WorldMapSceneNode::setPulse(double pulse, std::optional<QPointF> pinAt)
{
    DiscMesh halo(m_fringe);
    // The radius swells from 1.6 to 2.0 dot radii. With no connected dot the mesh stays empty,
    // which clears an earlier halo.
    if (m_connectedAt)
        halo.addDisc(*m_connectedAt, (0.4 * pulse + 1.6) * m_radius, m_connectedColor);
    show(m_connectedHalo, halo);
    DiscMesh pinHalo(m_fringe);
    DiscMesh pin(m_fringe);
    if (m_hasPin && pinAt) {
        pinHalo.addDisc(*pinAt, (0.6 * pulse + 1.6) * m_radius, withAlpha(pinColor, 60));
        pin.addDisc(*pinAt, 0.95 * m_radius, m_dark ? QColor(Qt::black) : QColor(Qt::white));
        pin.addDisc(*pinAt, 0.7 * m_radius, pinColor);
    }
    show(m_pinHalo, pinHalo);
    show(m_pin, pin);
}

}  // namespace marvu
