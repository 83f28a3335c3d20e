#pragma once

#include "state/provider_subscription.h"

namespace marvu {

class L10n;
class ProviderContainer;

// Installs the localization of `localeProvider`'s language whenever it changes.
class LocaleFollower {
public:
    LocaleFollower(ProviderContainer &container, L10n &target);

private:
    ProviderSubscription m_subscription;
};

}  // namespace marvu
