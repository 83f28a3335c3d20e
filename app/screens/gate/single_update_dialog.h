#pragma once

#include "screens/gate/gate_update_hooks.h"
#include "state/provider.h"

#include <memory>

namespace marvu {

// Keeps the update dialog to one at a time: several 426 answers at start, the gate's check after a
// sign-in and the login screen's check would otherwise stack identical dialogs. An offer that comes
// while one is open is dropped.
class SingleUpdateDialog {
public:
    explicit SingleUpdateDialog(std::shared_ptr<GateUpdateHooks> hooks);

    // Opens the dialog for an offer whose action is not none, unless one is open.
    QCoro::Task<void> showIfNeeded(DialogPresenter &dialogs, UpdateOffer offer,
                                   std::optional<UpdaterVerdict> lastAttempt = std::nullopt);
    bool isOpen() const { return m_open; }

private:
    std::shared_ptr<GateUpdateHooks> m_hooks;
    bool m_open = false;
};

extern const Provider<std::shared_ptr<SingleUpdateDialog>> singleUpdateDialogProvider;

}  // namespace marvu
