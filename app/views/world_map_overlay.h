#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace marvu {

class WorldMapModel;

// The dots and the pin over the map picture, as scene-graph meshes for the model's current view.
// While `pulsing`, the halos pulse at the lowest frame rate that still looks smooth at this size;
// a tick rewrites the halos' meshes only, and a rebuild of the same picture draws nothing new.
class WorldMapOverlay : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(marvu::WorldMapModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool pulsing READ pulsing WRITE setPulsing NOTIFY pulsingChanged)
    Q_PROPERTY(qreal pulse READ pulse NOTIFY pulseChanged)
    Q_PROPERTY(int pulseIntervalMs READ pulseIntervalMs NOTIFY pulseIntervalChanged)
    Q_PROPERTY(qreal pinX READ pinX WRITE setPinX NOTIFY pinChanged)
    Q_PROPERTY(qreal pinY READ pinY WRITE setPinY NOTIFY pinChanged)

public:
    explicit WorldMapOverlay(QQuickItem *parent = nullptr);

    WorldMapModel *model() const { return m_model; }
    void setModel(WorldMapModel *model);
    bool pulsing() const { return m_ticker.isActive(); }
    void setPulsing(bool pulsing);
    qreal pulse() const { return m_pulse; }
    // How far apart the pulse's frames are.
    int pulseIntervalMs() const { return m_ticker.interval(); }
    // Where the pin is drawn, in map units; it glides towards the model's pin.
    qreal pinX() const { return m_pinX; }
    void setPinX(qreal x);
    qreal pinY() const { return m_pinY; }
    void setPinY(qreal y);

signals:
    void modelChanged();
    void pulsingChanged();
    void pulseChanged();
    void pulseIntervalChanged();
    void pinChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    void tick();
    void setPulse(qreal pulse);
    void sceneChanged();
    void viewChanged();
    void retime();

    QPointer<WorldMapModel> m_model;
    QTimer m_ticker;
    QElapsedTimer m_pulseClock;
    qreal m_pulse = 0;
    qreal m_pinX = 0;
    qreal m_pinY = 0;
    bool m_sceneDirty = true;
    double m_builtScale = 0;
};

}  // namespace marvu
