/*
 * Paints the map picture in two layers: the whole world scaled to the current view, and over it a
 * detail image made for one particular view. Any change of source, scale, offset or size goes
 * through viewMoved(), which repaints at once with what is there and restarts the settle timer.
 * When the timer runs out, redrawSharp() requests a new detail, and its callback stores the image
 * and repaints. Image answers may come late, so each is checked against the current source or
 * request number before it is used.
 */
#include "views/world_map_picture.h"

#include "views/world_map_pictures.h"

#include <QPainter>
#include <QQuickWindow>

namespace marvu {

void paintWorldMapScaled(QPainter &painter, const QImage &world, const WorldMapView &view, QSizeF viewSize)
{
    // Only the visible part of the world, so a deep zoom does not scale the whole picture.
    const QRectF mapRect(0, 0, worldMapWidth, worldMapHeight);
    const QRectF visibleMap =
        QRectF(view.toMap(QPointF(0, 0)), view.toMap(QPointF(viewSize.width(), viewSize.height()))).intersected(mapRect);
    // The picture's width sets the ratio for both axes: an image 4000 pixels wide has 2 pixels per
    // map unit, so map x 500 is read from pixel 1000. This relies on an image twice as wide as
    // high.
    const double pixelsPerUnit = world.width() / worldMapWidth;
    const QRectF sourceRect(visibleMap.topLeft() * pixelsPerUnit, visibleMap.size() * pixelsPerUnit);
    painter.drawImage(QRectF(view.toView(visibleMap.topLeft()), view.toView(visibleMap.bottomRight())), world, sourceRect);
}

WorldMapPicture::WorldMapPicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // Filled with the sea first, the picture hides what is under it: the scene graph draws it
    // unblended, before the rest, and nothing beneath it costs a pixel.
    setOpaquePainting(true);
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &WorldMapPicture::redrawSharp);
}

void WorldMapPicture::setSource(const QString &source)
{
    if (m_source == source)
        return;
    // The old detail is kept but no longer counts, as its source differs from the new one. If the
    // source changes back before another detail replaces it, it can be drawn again.
    changePictures([&] {
        m_source = source;
        m_world = QImage();
    });
    if (!m_source.isEmpty())
        WorldMapPictures::wholeWorld(m_source, this, [this, source](const QImage &world) { takeWholeWorld(source, world); });
    emit sourceChanged();
    viewMoved();
}

void WorldMapPicture::takeWholeWorld(const QString &source, const QImage &world)
{
    // An answer for a source that has since been replaced is dropped.
    if (source != m_source)
        return;
    changePictures([&] { m_world = world; });
    update();
}

bool WorldMapPicture::hasPicture() const
{
    return !m_world.isNull() || (!m_detail.isNull() && m_detailSource == m_source);
}

// Compares hasPicture() before and after the change, so the signal goes out only when the answer
// flips. Changes to the source or either image belong inside such a call, or hasPictureChanged
// would be missed.
template <typename Change>
void WorldMapPicture::changePictures(Change change)
{
    const bool had = hasPicture();
    change();
    if (hasPicture() != had)
        emit hasPictureChanged();
}

void WorldMapPicture::setViewScale(qreal scale)
{
    if (qFuzzyCompare(m_view.scale, scale))
        return;
    m_view.scale = scale;
    emit viewChanged();
    viewMoved();
}

void WorldMapPicture::setViewX(qreal x)
{
    // qFuzzyCompare is relative and does not work against 0, a common offset here, so both sides
    // are shifted by 1.
    if (qFuzzyCompare(m_view.offset.x() + 1, x + 1))
        return;
    m_view.offset.setX(x);
    emit viewChanged();
    viewMoved();
}

void WorldMapPicture::setViewY(qreal y)
{
    if (qFuzzyCompare(m_view.offset.y() + 1, y + 1))
        return;
    m_view.offset.setY(y);
    emit viewChanged();
    viewMoved();
}

void WorldMapPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        viewMoved();
}

void WorldMapPicture::viewMoved()
{
    setSharp(false);
    // Starting a running timer restarts it, so a continuous pan or zoom requests no detail until
    // it pauses for the settle time.
    m_settle.start();
    update();
}

void WorldMapPicture::setSharp(bool sharp)
{
    if (m_sharp == sharp)
        return;
    m_sharp = sharp;
    emit sharpChanged();
}

void WorldMapPicture::redrawSharp()
{
    const QSizeF size = this->size();
    if (m_source.isEmpty() || size.isEmpty() || m_view.scale <= 0)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The view, size and source are copied because they may change before the answer comes. The
    // number lets a newer request invalidate this one.
    const quint64 request = ++m_sharpRequest;
    const WorldMapView view = m_view;
    const QString source = m_source;
    WorldMapPictures::sharpView(source, view, size, ratio, this, [this, request, view, size, source](const QImage &detail) {
        // A view that moved meanwhile asks again once it rests.
        if (request != m_sharpRequest || detail.isNull())
            return;
        changePictures([&] {
            m_detail = detail;
            m_detailView = view;
            m_detailSize = size;
            m_detailSource = source;
        });
        setSharp(view == m_view && size == this->size() && source == m_source);
        update();
    });
}

void WorldMapPicture::paint(QPainter *painter)
{
    if (m_source.isEmpty() || m_view.scale <= 0)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_world.isNull())
        paintWorldMapScaled(*painter, m_world, m_view, size());
    if (!m_detail.isNull() && m_detailSource == m_source) {
        // The detail is placed by the map area it covers, not by the item's bounds. One made at
        // scale 2 is stretched 1.5 times at scale 3 and follows a pan, with the world layer
        // filling the area around it.
        const QRectF detailMap(m_detailView.toMap(QPointF(0, 0)),
                               m_detailView.toMap(QPointF(m_detailSize.width(), m_detailSize.height())));
        painter->drawImage(QRectF(m_view.toView(detailMap.topLeft()), m_view.toView(detailMap.bottomRight())), m_detail);
    }
}

}  // namespace marvu
