#pragma once

#include "providers/onboarding_notifier.h"
#include "state/notifier_provider.h"

namespace marvu {

// Whether the first-run introduction was seen, alive as long as the root scope.
extern const NotifierProvider<OnboardingNotifier> onboardingProvider;

}  // namespace marvu
