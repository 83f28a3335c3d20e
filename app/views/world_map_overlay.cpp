/*
 * Draws the model's scene as scene-graph nodes and animates the halos. Model signals and property
 * setters only mark work and call update(); updatePaintNode() then does the drawing work. It
 * rebuilds the meshes when the scene is dirty or the scale has changed, and otherwise passes on
 * just the view, pulse and pin position. The ticker's interval follows the halo's travel on
 * screen, so it is recomputed whenever the view or the model changes.
 */
#include "views/world_map_overlay.h"

#include "views/world_map_model.h"
#include "views/world_map_pulse.h"
#include "views/world_map_scene_node.h"

#include <QQuickWindow>

namespace marvu {

WorldMapOverlay::WorldMapOverlay(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &WorldMapOverlay::tick);
    retime();
}

void WorldMapOverlay::setModel(WorldMapModel *model)
{
    if (m_model == model)
        return;
    // Without this the previous model's signals would go on marking this overlay dirty.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &WorldMapModel::sceneChanged, this, &WorldMapOverlay::sceneChanged);
        connect(m_model, &WorldMapModel::viewChanged, this, &WorldMapOverlay::viewChanged);
        connect(m_model, &WorldMapModel::interactiveChanged, this, &WorldMapOverlay::sceneChanged);
    }
    emit modelChanged();
    sceneChanged();
    retime();
}

void WorldMapOverlay::setPulsing(bool pulsing)
{
    if (this->pulsing() == pulsing)
        return;
    if (pulsing) {
        // Restarting the clock makes each run begin at elapsed time 0 instead of in mid-pulse.
        m_pulseClock.start();
        m_ticker.start();
    } else {
        m_ticker.stop();
        setPulse(0);
    }
    emit pulsingChanged();
}

void WorldMapOverlay::tick()
{
    setPulse(pulseAt(m_pulseClock.elapsed()));
}

void WorldMapOverlay::setPulse(qreal pulse)
{
    if (qFuzzyCompare(m_pulse, pulse))
        return;
    m_pulse = pulse;
    emit pulseChanged();
    // Without a highlighted node the pulse value still advances, but no repaint is requested for
    // it.
    if (m_model && m_model->scene().highlighted())
        update();
}

void WorldMapOverlay::setPinX(qreal x)
{
    if (qFuzzyCompare(m_pinX, x))
        return;
    m_pinX = x;
    emit pinChanged();
    update();
}

void WorldMapOverlay::setPinY(qreal y)
{
    if (qFuzzyCompare(m_pinY, y))
        return;
    m_pinY = y;
    emit pinChanged();
    update();
}

void WorldMapOverlay::sceneChanged()
{
    m_sceneDirty = true;
    update();
}

void WorldMapOverlay::viewChanged()
{
    retime();
    update();
}

// The pin's halo travels furthest: 0.6 of the dot radius between pulse 0 and 1.
void WorldMapOverlay::retime()
{
    const double scale = m_model ? m_model->viewScale() : 0;
    const double radius = m_model ? m_model->dotRadius() : 0;
    // With radius 12 and scale 0.5 the halo travels 0.6 × 12 × 0.5 = 3.6 view units. Without a
    // model the travel is 0.
    const int interval = int(pulseFrameInterval(0.6 * radius * scale).count());
    if (interval == m_ticker.interval())
        return;
    m_ticker.setInterval(interval);
    emit pulseIntervalChanged();
}

QSGNode *WorldMapOverlay::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<WorldMapSceneNode *>(oldNode);
    if (!m_model || m_model->viewScale() <= 0) {
        // Qt Quick leaves deleting the old node to this method when it returns null. The dirty
        // flag makes the next node get its meshes.
        delete node;
        m_sceneDirty = true;
        return nullptr;
    }
    if (!node) {
        node = new WorldMapSceneNode;
        m_sceneDirty = true;
    }
    const WorldMapView &view = m_model->view();
    // Edges soften over one device pixel, which is a different width in map units at every scale.
    if (m_sceneDirty || view.scale != m_builtScale) {
        // At scale 0.5 and a pixel ratio of 2, one map unit covers one device pixel, so edges
        // soften over 1 unit; at scale 2 it is 0.25.
        const double pixels = view.scale * (window() ? window()->effectiveDevicePixelRatio() : 1.0);
        node->setScene(m_model->scene(), m_model->dotRadius(), 1.0 / pixels);
        m_builtScale = view.scale;
        m_sceneDirty = false;
    }
    node->setView(view);
    const WorldMapScene &scene = m_model->scene();
    // The scene decides whether a pin is drawn, this item's own pinX and pinY where, so the pin
    // can move without a mesh rebuild.
    node->setPulse(m_pulse, scene.pin ? std::optional<QPointF>(QPointF(m_pinX, m_pinY)) : std::nullopt);
    return node;
}

}  // namespace marvu
