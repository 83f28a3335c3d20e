#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;

namespace marvu {

class UrlLauncher;

// Link opening for QML (`ExternalLinks.open(url)`), through the desktop launcher unless a test or the
// gallery installs another one.
class ExternalLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ExternalLinks(QObject *parent = nullptr);
    ~ExternalLinks() override;

    static ExternalLinks *of(QQmlEngine *engine);

    void setLauncher(std::shared_ptr<UrlLauncher> launcher);

    Q_INVOKABLE bool open(const QString &url);

private:
    std::shared_ptr<UrlLauncher> m_launcher;
};

}  // namespace marvu
