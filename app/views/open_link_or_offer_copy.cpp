/*
 * Opens a link externally or, when that fails, shows a message that can offer to copy it.
 */
#include "views/open_link_or_offer_copy.h"

#include "services/system/clipboard.h"
#include "services/system/open_external_url.h"
#include "views/snackbar_host.h"

namespace marvu {

void openLinkOrOfferCopy(const QString &link, UrlLauncher &launcher, SnackbarHost &snackbar, Clipboard *clipboard,
                         const LinkFallbackTexts &texts)
{
    // A link that may not be opened ends here silently, without an offer to copy it.
    if (!isOpenableExternalUrl(link) || openExternalUrl(link, launcher))
        return;
    SnackMessage message = SnackMessage::plain(texts.noBrowser);
    if (clipboard) {
        message.actionLabel = texts.copyAction;
        // Runs after this function has returned, so the link and text are copied in, while
        // clipboard and snackbar must still exist.
        message.action = [clipboard, &snackbar, link, copied = texts.copiedPrefix + link] {
            clipboard->setText(link);
            snackbar.show(SnackMessage::plain(copied));
        };
    }
    snackbar.show(std::move(message));
}

}  // namespace marvu
