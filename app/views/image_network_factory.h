#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

class QQmlEngine;

namespace marvu {

// The network access of the engine's images (Markdown images among them): answers are kept in a
// disk cache, redirects are followed only within the same scheme, host and port, and no proxy from
// the environment is used, since these loads go straight to the content's own host.
class ImageNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit ImageNetworkFactory(QString cacheFolder);

    QNetworkAccessManager *create(QObject *parent) override;

    // Gives `engine` a factory caching under the user's cache folder; the factory lives for the process.
    static void install(QQmlEngine &engine);

private:
    QString m_cacheFolder;
};

}  // namespace marvu
