/*
 * Declares the UrlLauncher that opens links with the desktop's own programs.
 */
#pragma once

#include "services/system/url_launcher.h"

namespace marvu {

class DesktopUrlLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override;
};

}  // namespace marvu
