/*
 * Fills what is left of the item's rectangle once the rounded one is cut out of it, and repaints
 * when the colour or radius changes.
 */
#include "views/corner_mask.h"

#include <QPainter>
#include <QPainterPath>

namespace marvu {

CornerMask::CornerMask(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &CornerMask::appearanceChanged, this, [this] { update(); });
}

void CornerMask::paint(QPainter *painter)
{
    const QRectF area = boundingRect();
    QPainterPath outside;
    outside.addRect(area);
    QPainterPath inside;
    inside.addRoundedRect(area, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outside.subtracted(inside), m_color);
}

}  // namespace marvu
