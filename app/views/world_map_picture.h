#pragma once

#include "views/world_map_geometry.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace marvu {

// The visible part of the cached whole-world picture, scaled onto a view of `viewSize`.
void paintWorldMapScaled(QPainter &painter, const QImage &world, const WorldMapView &view, QSizeF viewSize);

// The map picture under the dots, for a view given as scale and offset. Rasterising the SVG takes
// far longer than a frame, so it happens on a worker thread: a moving view draws the cached pictures
// scaled (the whole world first, so the view never shows a gap); once the view has rested for a
// moment it is redrawn sharp. It is opaque: the fill colour (the sea) shows wherever no picture
// reaches. Until a first picture comes it has nothing worth drawing (`hasPicture`): its owner keeps
// it hidden, so a start does not fill and upload a window-wide texture of sea.
class WorldMapPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal viewScale READ viewScale WRITE setViewScale NOTIFY viewChanged)
    Q_PROPERTY(qreal viewX READ viewX WRITE setViewX NOTIFY viewChanged)
    Q_PROPERTY(qreal viewY READ viewY WRITE setViewY NOTIFY viewChanged)
    Q_PROPERTY(bool sharp READ sharp NOTIFY sharpChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY hasPictureChanged)

public:
    static constexpr int settleMs = 150;

    explicit WorldMapPicture(QQuickItem *parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString &source);
    qreal viewScale() const { return m_view.scale; }
    void setViewScale(qreal scale);
    qreal viewX() const { return m_view.offset.x(); }
    void setViewX(qreal x);
    qreal viewY() const { return m_view.offset.y(); }
    void setViewY(qreal y);
    // The view on screen was drawn from the SVG itself, not from a scaled copy.
    bool sharp() const { return m_sharp; }
    // A picture of the current source, whole world or sharp view, has come.
    bool hasPicture() const;

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void viewChanged();
    void sharpChanged();
    void hasPictureChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void viewMoved();
    void redrawSharp();
    void setSharp(bool sharp);
    void takeWholeWorld(const QString &source, const QImage &world);
    // Runs `change` on the pictures and signals when that changed `hasPicture`.
    template <typename Change>
    void changePictures(Change change);

    QString m_source;
    QImage m_world;
    WorldMapView m_view;
    QTimer m_settle;
    QImage m_detail;  // the view as it was when it last settled
    WorldMapView m_detailView;
    QSizeF m_detailSize;
    QString m_detailSource;
    // Counts the sharp redraws asked for; only the latest one's picture is taken.
    quint64 m_sharpRequest = 0;
    bool m_sharp = false;
};

}  // namespace marvu
