/*
 * Connects the about screen to the gate's update state: build() yields whether an offer exists,
 * and the two tasks delegate checking and showing.
 */
#include "screens/update/manifest_about_update_check.h"

#include "providers/app_update_manifest_notifier.h"
#include "providers/app_update_providers.h"
#include "screens/gate/gate_update_hooks.h"
#include "screens/gate/single_update_dialog.h"

namespace marvu {

bool ManifestAboutUpdateCheck::build()
{
    // Watched, not just read, so the result depends on the manifest as it changes.
    return ref().watch(appUpdateManifestProvider).action != UpdateAction::none;
}

QCoro::Task<void> ManifestAboutUpdateCheck::refreshAuthenticated()
{
    // The local shared_ptr keeps the hooks alive across the wait.
    const std::shared_ptr<GateUpdateHooks> hooks = ref().read(gateUpdateHooksProvider);
    co_await hooks->refreshAuthenticated();
}

QCoro::Task<void> ManifestAboutUpdateCheck::showUpdateDialog(DialogPresenter &dialogs)
{
    // The gate's dialog: an offer that comes while another update dialog is open opens none.
    const std::shared_ptr<SingleUpdateDialog> dialog = ref().read(singleUpdateDialogProvider);
    co_await dialog->showIfNeeded(dialogs, ref().read(gateUpdateHooksProvider)->currentManifest());
}

}  // namespace marvu
