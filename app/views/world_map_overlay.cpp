#include "views/world_map_overlay.h"

#include "views/world_map_model.h"

#include <QPainter>

namespace marvu {

WorldMapOverlay::WorldMapOverlay(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void WorldMapOverlay::setModel(WorldMapModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &WorldMapModel::sceneChanged, this, [this] { update(); });
        connect(m_model, &WorldMapModel::viewChanged, this, [this] { update(); });
    }
    emit modelChanged();
    update();
}

void WorldMapOverlay::setPulse(qreal pulse)
{
    if (qFuzzyCompare(m_pulse, pulse))
        return;
    m_pulse = pulse;
    emit pulseChanged();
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

void WorldMapOverlay::paint(QPainter *painter)
{
    if (!m_model)
        return;
    const WorldMapView &view = m_model->view();
    painter->translate(view.offset);
    painter->scale(view.scale, view.scale);
    const WorldMapScene &scene = m_model->scene();
    const std::optional<QPointF> pin = scene.pin ? std::optional<QPointF>(QPointF(m_pinX, m_pinY)) : std::nullopt;
    paintWorldMapScene(*painter, scene, m_model->dotRadius(), m_pulse, pin);
}

}  // namespace marvu
