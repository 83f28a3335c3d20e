#pragma once

#include "providers/locale_follower.h"
#include "providers/theme_follower.h"
#include "state/root_scope.h"

#include <memory>

class QQmlEngine;

namespace marvu {

class SecureStore;
class SystemAppearance;

// What the module keeps for as long as it runs: the root provider scope with the process's stores,
// and the followers that keep the engine's theme and localization in step with it. Members go in
// reverse order, so the followers stop listening before the scope ends.
class AppRoot {
public:
    AppRoot(std::shared_ptr<SecureStore> secureStore, QQmlEngine &engine);
    ~AppRoot();
    AppRoot(const AppRoot &) = delete;
    AppRoot &operator=(const AppRoot &) = delete;

    ProviderContainer &container() { return m_scope.container(); }

private:
    RootScope m_scope;
    std::unique_ptr<SystemAppearance> m_appearance;
    ThemeFollower m_themeFollower;
    LocaleFollower m_localeFollower;
};

}  // namespace marvu
