#pragma once

#include "providers/auth_notifier.h"
#include "state/notifier_provider.h"

namespace marvu {

// The sign-in state (AuthState), alive as long as the root scope; most screens watch it.
extern const NotifierProvider<AuthNotifier> authProvider;

}  // namespace marvu
