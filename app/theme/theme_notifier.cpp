/*
 * Keeps the theme mode as state, loading it from the preferences store and writing each choice
 * back.
 */
#include "theme/theme_notifier.h"

#include "providers/preferences_store_provider.h"
#include "services/preferences_store.h"
#include "utils/microtask.h"

namespace marvu {

ThemeMode ThemeNotifier::build()
{
    m_preferences = ref().read(preferencesStoreProvider);
    const ThemeMode stored = themeModeFromName(m_preferences->getString(preferenceKey).value_or(QString()));
    // The token stops the delayed step from touching a notifier that is already gone.
    scheduleMicrotask([this, alive = aliveToken(), stored] {
        if (alive)
            setState(stored);
    });
    return ThemeMode::System;
}

void ThemeNotifier::setTheme(ThemeMode mode)
{
    setState(mode);
    m_preferences->setString(preferenceKey, themeModeName(mode));
}

}  // namespace marvu
