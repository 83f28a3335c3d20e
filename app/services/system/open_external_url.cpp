/*
 * Decides whether a text is a link that may leave the program and, if so, hands it to the
 * launcher. The check runs first, so a refused text never reaches the launcher. A launcher that
 * answers false and one that throws a std::exception both end in false; only the debug line tells
 * them apart.
 */
#include "services/system/open_external_url.h"

#include "services/system/url_launcher.h"
#include "utils/debug_line.h"

#include <QUrl>

#include <exception>

namespace marvu {

namespace {

bool isAllowedScheme(const QString &scheme)
{
    return scheme == QLatin1String("https") || scheme == QLatin1String("http")
        || scheme == QLatin1String("mailto");
}

}  // namespace

bool isOpenableExternalUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // A relative text such as "page.html" can be a valid QUrl, but its scheme is empty and so it
    // is refused.
    return url.isValid() && isAllowedScheme(url.scheme().toLower());
}

bool openExternalUrl(const QString &text, UrlLauncher &launcher)
{
    if (!isOpenableExternalUrl(text))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    try {
        if (launcher.openUrl(url))
            return true;
        debugLine(QStringLiteral("[openExternalUrl] could not launch ") + text);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[openExternalUrl] launch error for ") + text + QStringLiteral(": ")
                  + QString::fromUtf8(error.what()));
    }
    return false;
}

}  // namespace marvu
