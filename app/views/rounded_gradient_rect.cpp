/*
 * Paints the item as one rounded shape with a diagonal gradient and repaints whenever a property
 * changes.
 */
#include "views/rounded_gradient_rect.h"

#include <QLinearGradient>
#include <QPainter>

namespace marvu {

RoundedGradientRect::RoundedGradientRect(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // MEMBER properties have no setter that could call update(), so their shared notify signal
    // does it.
    connect(this, &RoundedGradientRect::appearanceChanged, this, [this] { update(); });
}

void RoundedGradientRect::paint(QPainter *painter)
{
    const QRectF area = boundingRect();
    // The gradient line follows the item's size: at 200 by 100 it runs from (0, 0) to (200, 100).
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(1, m_endColor);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawRoundedRect(area, m_radius, m_radius);
}

}  // namespace marvu
