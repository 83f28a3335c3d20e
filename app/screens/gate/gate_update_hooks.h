#pragma once

#include "state/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <any>
#include <memory>
#include <optional>

namespace marvu {

class DialogPresenter;

// What an update offer asks of the user.
enum class UpdateOfferAction { none, optional, force };

// An update manifest as the sign-in screens see it: its action, and the manifest itself, carried
// through to the dialog untouched.
struct UpdateOffer {
    UpdateOfferAction action = UpdateOfferAction::none;
    std::any manifest;
};

// The installer's verdict on the last update: whether it succeeded and its one-line summary.
struct UpdaterVerdict {
    bool ok = false;
    QString summary;
    std::any result;
};

// The update checks, the update dialog and the installer's verdict, as the gate and the login screen
// use them. The defaults find nothing and show nothing; the update service's own implementation
// takes their place.
class GateUpdateHooks {
public:
    virtual ~GateUpdateHooks() = default;

    // Asks without an account; never fails.
    virtual QCoro::Task<UpdateOffer> checkAnonymous() { co_return UpdateOffer(); }
    // The manifest in force, checked again without or with the account; never fail.
    virtual QCoro::Task<void> refreshAnonymous() { co_return; }
    virtual QCoro::Task<void> refreshAuthenticated() { co_return; }
    virtual UpdateOffer currentManifest() const { return {}; }
    virtual void clearManifest() {}
    // The health report of a finished update; never fails.
    virtual QCoro::Task<void> reportPendingHealthPing() { co_return; }
    // Reads and removes the installer's verdict; none when there is none.
    virtual QCoro::Task<std::optional<UpdaterVerdict>> consumeUpdaterResult() { co_return std::nullopt; }
    // Shows the update dialog for an offer whose action is not none; completes when it closes.
    virtual QCoro::Task<void> showDialog(DialogPresenter &dialogs, UpdateOffer offer,
                                         std::optional<UpdaterVerdict> lastAttempt)
    {
        (void)dialogs;
        (void)offer;
        (void)lastAttempt;
        co_return;
    }
};

extern const Provider<std::shared_ptr<GateUpdateHooks>> gateUpdateHooksProvider;

}  // namespace marvu
