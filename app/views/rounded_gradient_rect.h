#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// A rounded rectangle filled with a linear gradient from its top-left to its bottom-right corner
// (Qt Quick's Rectangle only draws vertical or horizontal gradients).
class RoundedGradientRect : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor startColor MEMBER m_startColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor endColor MEMBER m_endColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY appearanceChanged)

public:
    explicit RoundedGradientRect(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

signals:
    void appearanceChanged();

private:
    QColor m_startColor;
    QColor m_endColor;
    qreal m_radius = 0;
};

}  // namespace marvu
