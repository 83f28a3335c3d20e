#pragma once

#include "providers/app_mode_notifier.h"
#include "state/notifier_provider.h"
#include "state/provider.h"

namespace marvu {

// The current app mode (AppModeConfig), alive as long as the root scope.
extern const NotifierProvider<AppModeNotifier> appModeProvider;

// The smart route that takes effect for the stored flag (never on this platform).
extern const Provider<bool> effectiveSmartRouteProvider;

}  // namespace marvu
