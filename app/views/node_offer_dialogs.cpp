/*
 * Shows an offer dialog and acts on the button chosen. Both public functions differ just in the
 * text keys they give showOffer, which fills the request, waits for the answer and pushes the
 * matching route. ScreenNodeDialogs starts them detached for callers that cannot wait.
 */
#include "views/node_offer_dialogs.h"

#include "l10n/app_localizations.h"
#include "screens/plans/plans_screen_model.h"
#include "screens/screen_routes.h"
#include "utils/spawn_detached.h"
#include "views/dialog_presenter.h"
#include "views/navigator.h"

namespace marvu {
namespace {

// A coroutine holding references: navigator is used after the wait, so it must live until the
// dialog has closed. The texts and keys are read before it.
QCoro::Task<void> showOffer(DialogPresenter &dialogs, Navigator &navigator, const AppLocalizations &texts,
                            const char *titleKey, const char *messageKey)
{
    DialogRequest request;
    request.page = QUrl(QStringLiteral("qrc:/qt/qml/Marvu/views/NodeOfferDialog.qml"));
    request.properties = {
        {QStringLiteral("title"), texts.text(titleKey)},
        {QStringLiteral("message"), texts.text(messageKey)},
        {QStringLiteral("supportLabel"), texts.text("nodeDialogContactSupport")},
        {QStringLiteral("upgradeLabel"), texts.text("nodeDialogUpgradeNow")},
    };
    // Any answer other than the two below, such as that of a dismissed dialog, pushes nothing.
    const QVariant choice = co_await dialogs.present(std::move(request));
    if (choice == QLatin1String("support"))
        navigator.push(helpCenterScreenRoute());
    else if (choice == QLatin1String("upgrade"))
        navigator.push(plansScreenRoute());
}

}  // namespace

QCoro::Task<void> showFreeBusyDialog(DialogPresenter &dialogs, Navigator &navigator, const AppLocalizations &texts)
{
    return showOffer(dialogs, navigator, texts, "freeBusyTitle", "freeBusyMessage");
}

QCoro::Task<void> showPremiumLockedDialog(DialogPresenter &dialogs, Navigator &navigator,
                                          const AppLocalizations &texts)
{
    return showOffer(dialogs, navigator, texts, "premiumLockedTitle", "premiumLockedMessage");
}

void ScreenNodeDialogs::showFreeBusy(const Server &)
{
    // The server is ignored: the dialog reads the same for each one.
    spawnDetached(showFreeBusyDialog(m_dialogs, m_navigator, m_texts));
}

void ScreenNodeDialogs::showPremiumLocked(const Server &)
{
    spawnDetached(showPremiumLockedDialog(m_dialogs, m_navigator, m_texts));
}

}  // namespace marvu
