/*
 * Reads the seen flag one microtask after `build` has answered none, and sets and stores it once
 * the introduction ends.
 */
#include "providers/onboarding_notifier.h"

#include "providers/preferences_store_provider.h"
#include "services/preferences_store.h"
#include "utils/microtask.h"
#include "utils/spawn_detached.h"

namespace marvu {
namespace {

const QString SeenKey = QStringLiteral("hasSeenOnboarding");

}  // namespace

std::optional<bool> OnboardingNotifier::build()
{
    spawnDetached(load());
    return std::nullopt;
}

QCoro::Task<void> OnboardingNotifier::load()
{
    const AliveToken alive = aliveToken();
    // Lets `build` return first. The store is read after this pause, so a `markSeen` made in
    // between is found there and not undone.
    co_await awaitMicrotask();
    if (!alive)
        co_return;
    setState(ref().read(preferencesStoreProvider)->getBool(SeenKey).value_or(false));
}

QCoro::Task<void> OnboardingNotifier::markSeen()
{
    setState(true);
    ref().read(preferencesStoreProvider)->setBool(SeenKey, true);
    co_return;
}

}  // namespace marvu
