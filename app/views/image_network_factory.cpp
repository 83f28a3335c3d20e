/*
 * Supplies the QML engine with network managers that share one cache folder and differ from Qt's
 * defaults in proxy, redirects and caching.
 */
#include "views/image_network_factory.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkProxy>
#include <QQmlEngine>
#include <QStandardPaths>

namespace marvu {

namespace {

constexpr qint64 cacheBytes = 50 * 1024 * 1024;

}  // namespace

ImageNetworkFactory::ImageNetworkFactory(QString cacheFolder) : m_cacheFolder(std::move(cacheFolder)) {}

QNetworkAccessManager *ImageNetworkFactory::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    manager->setProxy(QNetworkProxy::NoProxy);
    manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    // The manager owns the cache and is itself owned by the given parent, so nothing here is
    // deleted by hand.
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(m_cacheFolder);
    cache->setMaximumCacheSize(cacheBytes);
    manager->setCache(cache);
    return manager;
}

void ImageNetworkFactory::install(QQmlEngine &engine)
{
    // Static because the engine does not take ownership of its factory, which must outlive it.
    static ImageNetworkFactory factory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                       + QStringLiteral("/images"));
    engine.setNetworkAccessManagerFactory(&factory);
}

}  // namespace marvu
