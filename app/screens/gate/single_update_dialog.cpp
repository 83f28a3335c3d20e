/*
 * Guards the hooks' dialog with a flag that spans its whole coroutine, from before it opens until
 * it ends.
 */
#include "screens/gate/single_update_dialog.h"

#include <QScopeGuard>

namespace marvu {

const Provider<std::shared_ptr<SingleUpdateDialog>> singleUpdateDialogProvider(
    [](Ref ref) { return std::make_shared<SingleUpdateDialog>(ref.read(gateUpdateHooksProvider)); });

SingleUpdateDialog::SingleUpdateDialog(std::shared_ptr<GateUpdateHooks> hooks) : m_hooks(std::move(hooks)) {}

QCoro::Task<void> SingleUpdateDialog::showIfNeeded(DialogPresenter &dialogs, UpdateOffer offer,
                                                   std::optional<UpdaterVerdict> lastAttempt)
{
    if (offer.action == UpdateOfferAction::none || m_open)
        co_return;
    // Set before the await, so a call made while this one is suspended already finds it.
    m_open = true;
    // Also resets the flag when the dialog throws.
    const auto closed = qScopeGuard([this] { m_open = false; });
    co_await m_hooks->showDialog(dialogs, std::move(offer), std::move(lastAttempt));
}

}  // namespace marvu
