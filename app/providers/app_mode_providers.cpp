/*
 * Defines the app-mode provider and derives the effective smart route from its stored flag,
 * following each change.
 */
#include "providers/app_mode_providers.h"

namespace marvu {

const NotifierProvider<AppModeNotifier> appModeProvider;

const Provider<bool> effectiveSmartRouteProvider([](Ref ref) {
    return effectiveSmartRoute(ref.watch(appModeProvider).smartRouteCn);
});

}  // namespace marvu
