#pragma once

#include <QUrl>

namespace marvu {

// Hands a URL to the desktop (browser, mail program). May throw with a message on a launcher error.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool openUrl(const QUrl &url) = 0;
};

}  // namespace marvu
