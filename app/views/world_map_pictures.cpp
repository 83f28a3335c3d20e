#include "views/world_map_pictures.h"

#include "views/world_map_geometry.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace marvu {
namespace {

const QSize wholeWorldSize(2048, 1024);

// Lives with the application, so the renderers go before Qt does.
class PictureStore : public QObject {
public:
    using QObject::QObject;

    QSvgRenderer *renderer(const QString &source)
    {
        auto found = m_renderers.find(source);
        if (found == m_renderers.end()) {
            auto *renderer = new QSvgRenderer(source, this);
            if (!renderer->isValid()) {
                qWarning("world map picture %s cannot be read", qPrintable(source));
                delete renderer;
                renderer = nullptr;
            }
            found = m_renderers.insert(source, renderer);
        }
        return found.value();
    }

    QImage wholeWorld(const QString &source)
    {
        auto found = m_images.find(source);
        if (found != m_images.end())
            return found.value();
        QImage image;
        if (QSvgRenderer *svg = renderer(source)) {
            image = QImage(wholeWorldSize, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            svg->render(&painter, QRectF(QPointF(0, 0), wholeWorldSize));
        }
        m_images.insert(source, image);
        return image;
    }

private:
    QHash<QString, QSvgRenderer *> m_renderers;
    QHash<QString, QImage> m_images;
};

PictureStore &store()
{
    static PictureStore *instance = new PictureStore(QCoreApplication::instance());
    return *instance;
}

}  // namespace

QSvgRenderer *WorldMapPictures::renderer(const QString &source)
{
    return store().renderer(source);
}

QImage WorldMapPictures::wholeWorld(const QString &source)
{
    return store().wholeWorld(source);
}

}  // namespace marvu
