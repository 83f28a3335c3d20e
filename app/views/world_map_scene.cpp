#include "views/world_map_scene.h"

#include <QPainter>

namespace marvu {
namespace {

const QColor pinColor(0x4F, 0xC3, 0xF7);
const QColor offlineRingColor(0xFF, 0xB3, 0x00);

bool sameLook(const WorldMapDot &a, const WorldMapDot &b)
{
    return a.server.id == b.server.id && a.locked == b.locked && a.offline == b.offline && a.color == b.color &&
           a.position == b.position;
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

void disc(QPainter &painter, QPointF centre, double radius, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, radius, radius);
}

}  // namespace

bool needsRepaint(const WorldMapScene &previous, const WorldMapScene &next)
{
    if (previous.selectedId != next.selectedId || previous.connectedId != next.connectedId ||
        previous.pin != next.pin || previous.dark != next.dark || previous.dots.size() != next.dots.size())
        return true;
    for (qsizetype index = 0; index < next.dots.size(); ++index) {
        if (!sameLook(previous.dots[index], next.dots[index]))
            return true;
    }
    return false;
}

void paintWorldMapScene(QPainter &painter, const WorldMapScene &scene, double radius, double pulse,
                        std::optional<QPointF> pinAt)
{
    const QColor ring = scene.dark ? QColor(Qt::black) : QColor(Qt::white);
    const QColor badge = scene.dark ? QColor(255, 255, 255, qRound(0.70 * 255)) : QColor(0, 0, 0, qRound(0.54 * 255));
    painter.setRenderHint(QPainter::Antialiasing);
    for (const WorldMapDot &dot : scene.dots) {
        const QPointF at = dot.position;
        if (scene.connectedId && dot.server.id == *scene.connectedId)
            disc(painter, at, (0.4 * pulse + 1.6) * radius, withAlpha(dot.color, 60));
        else if (scene.selectedId && dot.server.id == *scene.selectedId)
            disc(painter, at, 1.5 * radius, withAlpha(dot.color, 80));
        disc(painter, at, radius + 2, ring);
        disc(painter, at, radius, dot.color);
        if (dot.offline) {
            painter.setPen(QPen(offlineRingColor, 2.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(at, radius + 5, radius + 5);
        }
        if (dot.locked) {
            const QPointF corner = at + QPointF(0.9 * radius, -0.9 * radius);
            disc(painter, corner, 0.55 * radius, ring);
            disc(painter, corner, 0.4 * radius, badge);
        }
    }
    if (pinAt) {
        disc(painter, *pinAt, (0.6 * pulse + 1.6) * radius, withAlpha(pinColor, 60));
        disc(painter, *pinAt, 0.95 * radius, ring);
        disc(painter, *pinAt, 0.7 * radius, pinColor);
    }
}

}  // namespace marvu
