/*
 * Adapts the update service, the manifest provider and the update dialog to the hook interface of
 * the sign-in screens. A manifest leaves here inside an UpdateOffer, as an action plus a
 * type-erased payload, and showDialog takes that payload out again; an updater result makes the
 * same round trip inside an UpdaterVerdict. The service and the manifest state are looked up
 * through the Ref on each call.
 */
#include "screens/update/update_service_gate_hooks.h"

#include "providers/app_update_manifest_notifier.h"
#include "providers/app_update_providers.h"
#include "screens/update/update_dialog.h"
#include "services/app_update_service.h"
#include "state/root_scope.h"
#include "views/screen_context.h"

namespace marvu {
namespace {

// A value outside the enum leaves the switch like none does, so it offers no update.
UpdateOfferAction offerAction(UpdateAction action)
{
    switch (action) {
    case UpdateAction::optional:
        return UpdateOfferAction::optional;
    case UpdateAction::force:
        return UpdateOfferAction::force;
    case UpdateAction::none:
        break;
    }
    return UpdateOfferAction::none;
}

UpdateOffer offerOf(const AppUpdateManifest &manifest)
{
    return {offerAction(manifest.action), manifest};
}

}  // namespace

QCoro::Task<UpdateOffer> UpdateServiceGateHooks::checkAnonymous()
{
    // Held in a local so that the service outlives the suspension below.
    const std::shared_ptr<AppUpdateService> service = m_ref.read(appUpdateServiceProvider);
    const AppUpdateManifest manifest = co_await service->checkAnonymous();
    co_return offerOf(manifest);
}

QCoro::Task<void> UpdateServiceGateHooks::refreshAnonymous()
{
    co_await m_ref.notifier(appUpdateManifestProvider).refreshAnonymous();
}

QCoro::Task<void> UpdateServiceGateHooks::refreshAuthenticated()
{
    co_await m_ref.notifier(appUpdateManifestProvider).refreshAuthenticated();
}

UpdateOffer UpdateServiceGateHooks::currentManifest() const
{
    return offerOf(m_ref.read(appUpdateManifestProvider));
}

void UpdateServiceGateHooks::clearManifest()
{
    m_ref.notifier(appUpdateManifestProvider).clear();
}

QCoro::Task<void> UpdateServiceGateHooks::reportPendingHealthPing()
{
    const std::shared_ptr<AppUpdateService> service = m_ref.read(appUpdateServiceProvider);
    co_await service->reportPendingHealthPing();
}

QCoro::Task<std::optional<UpdaterVerdict>> UpdateServiceGateHooks::consumeUpdaterResult()
{
    // Qualified because the plain name would find this method itself, not the free function.
    const std::optional<UpdaterResult> result = co_await marvu::consumeUpdaterResult();
    if (!result)
        co_return std::nullopt;
    co_return UpdaterVerdict{result->ok, result->summary(), *result};
}

QCoro::Task<void> UpdateServiceGateHooks::showDialog(DialogPresenter &dialogs, UpdateOffer offer,
                                                     std::optional<UpdaterVerdict> lastAttempt)
{
    // The pointer form of any_cast gives null instead of throwing, so an offer without a manifest
    // shows no dialog.
    const auto *manifest = std::any_cast<AppUpdateManifest>(&offer.manifest);
    if (!manifest)
        co_return;
    std::optional<UpdaterResult> last;
    // An attempt with another payload type is dropped, and the dialog opens without it.
    if (lastAttempt)
        if (const auto *result = std::any_cast<UpdaterResult>(&lastAttempt->result))
            last = *result;
    // Lives in the coroutine frame, so it stays valid until the awaited dialog call has ended.
    ScreenContext context;
    context.container = &RootScope::current();
    context.dialogs = &dialogs;
    co_await UpdateDialog::showIfNeeded(context, *manifest, last);
}

}  // namespace marvu
