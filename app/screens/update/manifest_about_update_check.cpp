#include "screens/update/manifest_about_update_check.h"

#include "providers/app_update_manifest_notifier.h"
#include "providers/app_update_providers.h"
#include "screens/update/update_dialog.h"
#include "state/root_scope.h"
#include "views/screen_context.h"

namespace marvu {

bool ManifestAboutUpdateCheck::build()
{
    return ref().watch(appUpdateManifestProvider).action != UpdateAction::none;
}

QCoro::Task<void> ManifestAboutUpdateCheck::refreshAuthenticated()
{
    co_await ref().notifier(appUpdateManifestProvider).refreshAuthenticated();
}

QCoro::Task<void> ManifestAboutUpdateCheck::showUpdateDialog(DialogPresenter &dialogs)
{
    const AppUpdateManifest manifest = ref().read(appUpdateManifestProvider);
    ScreenContext context;
    context.container = &RootScope::current();
    context.dialogs = &dialogs;
    co_await UpdateDialog::showIfNeeded(context, manifest);
}

}  // namespace marvu
