/*
 * Opens links through a replaceable launcher, initially the desktop one, and turns down an empty
 * string before the launcher is involved.
 */
#include "views/external_links.h"

#include "services/system/desktop_url_launcher.h"
#include "services/system/open_external_url.h"

#include <QQmlEngine>

namespace marvu {

ExternalLinks::ExternalLinks(QObject *parent)
    : QObject(parent), m_launcher(std::make_shared<DesktopUrlLauncher>())
{
}

ExternalLinks::~ExternalLinks() = default;

ExternalLinks *ExternalLinks::of(QQmlEngine *engine)
{
    // This is the engine's own singleton, so a launcher set on it also serves calls from QML.
    return engine->singletonInstance<ExternalLinks *>(qmlTypeId("Marvu", 1, 0, "ExternalLinks"));
}

void ExternalLinks::setLauncher(std::shared_ptr<UrlLauncher> launcher)
{
    m_launcher = std::move(launcher);
}

bool ExternalLinks::open(const QString &url)
{
    return !url.isEmpty() && openExternalUrl(url, *m_launcher);
}

}  // namespace marvu
