#pragma once

#include "state/provider_subscription.h"

class QQmlEngine;

namespace marvu {

class L10n;
class ProviderContainer;

// Installs the localization of `localeProvider`'s language whenever it changes, and makes the same
// language Qt's default locale (number and date formats) and the engine's UI language (the controls'
// own texts).
class LocaleFollower {
public:
    LocaleFollower(ProviderContainer &container, L10n &target, QQmlEngine *engine = nullptr);

private:
    ProviderSubscription m_subscription;
};

}  // namespace marvu
