#pragma once

#include <QString>

namespace marvu {

class Clipboard;
class SnackbarHost;
class UrlLauncher;

// What the user reads when a link cannot be opened here.
struct LinkFallbackTexts {
    QString noBrowser;
    QString copyAction;
    QString copiedPrefix;
};

// Opens a link of the service's content. Where the computer has nothing to open it with, the user
// is told so in a snack bar that offers to copy the link instead; links that are never opened
// (other schemes, malformed) are left alone as before.
void openLinkOrOfferCopy(const QString &link, UrlLauncher &launcher, SnackbarHost &snackbar, Clipboard *clipboard,
                         const LinkFallbackTexts &texts);

}  // namespace marvu
