#pragma once

#include "services/node_dialogs.h"

#include <QCoro/QCoroTask>

namespace marvu {

class AppLocalizations;
class DialogPresenter;
class Navigator;

// The two dialogs that stand in for a connection that cannot be made. "Contact support" and
// "Upgrade now" close the dialog, then push the help center or the plans on `navigator`; a tap
// outside closes it with nothing more. The texts are those of the language active at opening.
QCoro::Task<void> showFreeBusyDialog(DialogPresenter &dialogs, Navigator &navigator, const AppLocalizations &texts);
QCoro::Task<void> showPremiumLockedDialog(DialogPresenter &dialogs, Navigator &navigator,
                                          const AppLocalizations &texts);

// NodeDialogs for the screens: each dialog is opened without waiting for it. The hosts outlive
// the dialog; the texts are read at once.
class ScreenNodeDialogs final : public NodeDialogs {
public:
    ScreenNodeDialogs(DialogPresenter &dialogs, Navigator &navigator, const AppLocalizations &texts)
        : m_dialogs(dialogs), m_navigator(navigator), m_texts(texts)
    {
    }

    void showFreeBusy(const Server &server) override;
    void showPremiumLocked(const Server &server) override;

private:
    DialogPresenter &m_dialogs;
    Navigator &m_navigator;
    const AppLocalizations &m_texts;
};

}  // namespace marvu
