#pragma once

#include "providers/app_update_manifest_notifier.h"
#include "state/notifier_provider.h"
#include "state/provider.h"

#include <memory>

namespace marvu {

class AppUpdateService;

// The one update service, alive as long as the root scope.
extern const Provider<std::shared_ptr<AppUpdateService>> appUpdateServiceProvider;

// The current update offer (AppUpdateManifest), the none manifest until a check sets it; alive as
// long as the root scope. Building it starts no check.
extern const NotifierProvider<AppUpdateManifestNotifier> appUpdateManifestProvider;

}  // namespace marvu
