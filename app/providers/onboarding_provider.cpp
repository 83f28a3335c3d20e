/*
 * Holds the one definition of the provider declared in the header.
 */
#include "providers/onboarding_provider.h"

namespace marvu {

const NotifierProvider<OnboardingNotifier> onboardingProvider;

}  // namespace marvu
