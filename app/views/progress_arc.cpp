#include "views/progress_arc.h"

#include <QPainter>
#include <QPen>

namespace marvu {

ProgressArc::ProgressArc(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &ProgressArc::appearanceChanged, this, [this] { update(); });
}

void ProgressArc::paint(QPainter *painter)
{
    const qreal inset = m_strokeWidth / 2;
    const QRectF ring = boundingRect().adjusted(inset, inset, -inset, -inset);
    QPen pen(m_color, m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    // QPainter angles are in sixteenths of a degree, counter-clockwise from three o'clock.
    painter->drawArc(ring, 90 * 16, static_cast<int>(-m_sweepDegrees * 16));
}

}  // namespace marvu
