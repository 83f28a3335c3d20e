#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// A soft shadow of a rounded rectangle, blurred on the CPU so it looks the same on every scene-graph
// backend (no shader effects). The shadowed shape is the item's rectangle shrunk by twice `blur` on
// each side, room for the blur to fade out; place the item that far outside the card it shadows.
class BoxShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY appearanceChanged)
    Q_PROPERTY(qreal blur MEMBER m_blur NOTIFY appearanceChanged)

public:
    explicit BoxShadow(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

signals:
    void appearanceChanged();

private:
    QImage renderShadow(const QSize &size) const;

    QColor m_color;
    qreal m_radius = 0;
    qreal m_blur = 0;
    QImage m_cache;
};

}  // namespace marvu
