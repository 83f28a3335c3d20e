/*
 * Passes the URL straight to Qt's desktop services and returns their answer unchanged.
 */
#include "services/system/desktop_url_launcher.h"

#include <QDesktopServices>

namespace marvu {

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

}  // namespace marvu
