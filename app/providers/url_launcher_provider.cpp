/*
 * Supplies the desktop launcher under its interface type, so that callers never name the concrete
 * class.
 */
#include "providers/url_launcher_provider.h"

#include "services/system/desktop_url_launcher.h"

namespace marvu {

const Provider<std::shared_ptr<UrlLauncher>> urlLauncherProvider(
    [](Ref) -> std::shared_ptr<UrlLauncher> { return std::make_shared<DesktopUrlLauncher>(); });

}  // namespace marvu
