#pragma once

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace marvu {

class WorldMapModel;

// The dots and the pin over the map picture, painted for the model's current view. A pulse tick
// repaints this item only; a rebuild repaints it only when the scene looks different.
class WorldMapOverlay : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(marvu::WorldMapModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(qreal pulse READ pulse WRITE setPulse NOTIFY pulseChanged)
    Q_PROPERTY(qreal pinX READ pinX WRITE setPinX NOTIFY pinChanged)
    Q_PROPERTY(qreal pinY READ pinY WRITE setPinY NOTIFY pinChanged)

public:
    explicit WorldMapOverlay(QQuickItem *parent = nullptr);

    WorldMapModel *model() const { return m_model; }
    void setModel(WorldMapModel *model);
    qreal pulse() const { return m_pulse; }
    void setPulse(qreal pulse);
    // Where the pin is painted, in map units; it glides towards the model's pin.
    qreal pinX() const { return m_pinX; }
    void setPinX(qreal x);
    qreal pinY() const { return m_pinY; }
    void setPinY(qreal y);

    void paint(QPainter *painter) override;

signals:
    void modelChanged();
    void pulseChanged();
    void pinChanged();

private:
    QPointer<WorldMapModel> m_model;
    qreal m_pulse = 0;
    qreal m_pinX = 0;
    qreal m_pinY = 0;
};

}  // namespace marvu
