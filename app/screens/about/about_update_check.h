#pragma once

#include "state/notifier.h"
#include "state/notifier_provider.h"

#include <QCoro/QCoroTask>

namespace marvu {

class DialogPresenter;

// What the about screen needs of the update manifest: whether the last manifest offers an update
// (its action is optional or force), the signed-in check that replaces it, and the update dialog for
// it. This default offers nothing and checks nothing; the update manifest's notifier takes its place
// through the provider below.
class AboutUpdateCheck : public Notifier<bool> {
public:
    // Never throws: a failed check leaves a manifest that offers nothing.
    virtual QCoro::Task<void> refreshAuthenticated();
    // Shows the update dialog for the current manifest (nothing when it offers nothing); completes
    // when the dialog closes.
    virtual QCoro::Task<void> showUpdateDialog(DialogPresenter &dialogs);

protected:
    bool build() override { return false; }
};

// Alive as long as the root scope.
inline const NotifierProvider<AboutUpdateCheck> aboutUpdateCheckProvider;

}  // namespace marvu
