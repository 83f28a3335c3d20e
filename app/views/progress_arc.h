#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// An antialiased circular arc with a round cap, the drawing of CircularProgress. Painted with QPainter
// so its edge is smooth on every scene-graph backend without multisampling.
class ProgressArc : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY appearanceChanged)
    Q_PROPERTY(qreal strokeWidth MEMBER m_strokeWidth NOTIFY appearanceChanged)
    Q_PROPERTY(qreal sweepDegrees MEMBER m_sweepDegrees NOTIFY appearanceChanged)

public:
    explicit ProgressArc(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

signals:
    void appearanceChanged();

private:
    QColor m_color;
    qreal m_strokeWidth = 4;
    qreal m_sweepDegrees = 270;
};

}  // namespace marvu
