/*
 * Turns SVG maps into images on a single worker thread and hands them back on the thread that owns
 * the store. A request goes from the static functions to one process-wide store, which answers
 * from its cache or queues a job; the job fetches the parsed SVG, paints it and posts the image
 * back. The cache and the waiting lists have no lock, so requests must come from the store's own
 * thread, while the parsed SVGs stay with the worker.
 */
#include "views/world_map_pictures.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QThreadPool>

#include <memory>

namespace marvu {
namespace {

const QSize wholeWorldSize(2048, 1024);

// The worker's parsed SVGs; only the worker thread reads them.
QSvgRenderer *workerRenderer(const QString &source)
{
    thread_local QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.find(source);
    if (found == renderers.end()) {
        auto renderer = std::make_shared<QSvgRenderer>(source);
        if (!renderer->isValid()) {
            qWarning("world map picture %s cannot be read", qPrintable(source));
            // The null entry is stored like any other, so an unreadable source is parsed and
            // warned about once, and later jobs get a null renderer straight away.
            renderer.reset();
        }
        found = renderers.insert(source, renderer);
    }
    return found.value().get();
}

// Lives with the application; its worker finishes the picture in hand before Qt goes.
class PictureStore : public QObject {
public:
    explicit PictureStore(QObject *parent) : QObject(parent)
    {
        // One thread that stays: it keeps the parsed SVGs, and pictures come in the order asked.
        m_worker.setMaxThreadCount(1);
        // A negative timeout means the thread never expires; if it did, its thread_local renderers
        // would go with it.
        m_worker.setExpiryTimeout(-1);
    }

    void wholeWorld(const QString &source, QObject *receiver, WorldMapPictures::Done done)
    {
        // A cached picture is delivered before this call returns, so callers must be ready for
        // `done` to run at once. Null images are cached too.
        if (const auto found = m_wholeWorlds.constFind(source); found != m_wholeWorlds.cend()) {
            done(found.value());
            return;
        }
        QList<Waiting> &waiting = m_waiting[source];
        waiting.append({receiver, std::move(done)});
        // Only the first request for a source starts a job: three early requests give one
        // rendering and three deliveries.
        if (waiting.size() > 1)
            return;
        m_worker.start([this, source] {
            QSvgRenderer *svg = workerRenderer(source);
            const QImage image = svg ? renderWholeWorld(*svg) : QImage();
            QMetaObject::invokeMethod(this, [this, source, image] { deliverWholeWorld(source, image); });
        });
    }

    void sharpView(const QString &source, const WorldMapView &view, QSizeF viewSize, qreal devicePixelRatio,
                   QObject *receiver, WorldMapPictures::Done done)
    {
        m_worker.start([this, source, view, viewSize, devicePixelRatio, waiting = Waiting{receiver, std::move(done)}] {
            QSvgRenderer *svg = workerRenderer(source);
            const QImage image = svg ? renderWorldMapSharp(*svg, view, viewSize, devicePixelRatio) : QImage();
            // Called from the worker, this queues the delivery on the store's thread, where
            // `receiver` is checked just before `done` runs.
            QMetaObject::invokeMethod(this, [waiting, image] { waiting.deliver(image); });
        });
    }

private:
    struct Waiting {
        QPointer<QObject> receiver;
        WorldMapPictures::Done done;

        void deliver(const QImage &image) const
        {
            if (receiver)
                done(image);
        }
    };

    void deliverWholeWorld(const QString &source, const QImage &image)
    {
        m_wholeWorlds.insert(source, image);
        // The list leaves the table before any callback runs, so a callback that asks for the same
        // source finds the cached image and cannot disturb this loop.
        const QList<Waiting> waiting = m_waiting.take(source);
        for (const Waiting &each : waiting)
            each.deliver(image);
    }

    QHash<QString, QImage> m_wholeWorlds;
    QHash<QString, QList<Waiting>> m_waiting;
    // Last, so it is gone (its picture in hand finished) before what its results go to.
    QThreadPool m_worker;
};

PictureStore &store()
{
    static PictureStore *instance = new PictureStore(QCoreApplication::instance());
    return *instance;
}

}  // namespace

QImage renderWholeWorld(QSvgRenderer &svg)
{
    QImage image(wholeWorldSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter, QRectF(QPointF(0, 0), wholeWorldSize));
    return image;
}

QImage renderWorldMapSharp(QSvgRenderer &svg, const WorldMapView &view, QSizeF viewSize, qreal devicePixelRatio)
{
    // The image is sized in device pixels but painted in view units: a view of 800 × 600 at ratio
    // 2 gives 1600 × 1200 pixels.
    QImage image((viewSize * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Translating before scaling puts map point p at offset + scale × p; the other order would
    // scale the offset as well.
    painter.translate(view.offset);
    painter.scale(view.scale, view.scale);
    svg.render(&painter, QRectF(0, 0, worldMapWidth, worldMapHeight));
    painter.end();
    return image;
}

void WorldMapPictures::wholeWorld(const QString &source, QObject *receiver, Done done)
{
    store().wholeWorld(source, receiver, std::move(done));
}

void WorldMapPictures::sharpView(const QString &source, const WorldMapView &view, QSizeF viewSize,
                                 qreal devicePixelRatio, QObject *receiver, Done done)
{
    store().sharpView(source, view, viewSize, devicePixelRatio, receiver, std::move(done));
}

}  // namespace marvu
