/*
 * Publishes the theme choice and keeps it in the preferences. Build answers with a fixed mode and
 * leaves the stored one to a microtask, while a choice by the user changes the state first and is
 * written second, so listeners have it even when the write throws.
 */
#include "providers/theme_notifier.h"

#include "providers/preferences_store_provider.h"
#include "services/logger_service.h"
#include "services/preferences_store.h"
#include "utils/microtask.h"

#include <exception>

namespace marvu {

ThemeMode ThemeNotifier::build()
{
    m_preferences = ref().read(preferencesStoreProvider);
    const ThemeMode stored = themeModeFromName(m_preferences->getString(preferenceKey).value_or(QString()));
    // The notifier may be gone by the time this runs, so the token is tested before this is
    // touched.
    scheduleMicrotask([this, alive = aliveToken(), stored] {
        if (alive)
            setState(stored);
    });
    return ThemeMode::System;
}

void ThemeNotifier::setTheme(ThemeMode mode)
{
    setState(mode);
    // Called from QML: a failed write is logged and the choice stays in force for this run.
    try {
        m_preferences->setString(preferenceKey, themeModeName(mode));
    } catch (const std::exception &error) {
        LoggerService::instance().w(QStringLiteral("App"),
                                    QStringLiteral("saving the theme mode failed: ") + QString::fromUtf8(error.what()));
    }
}

}  // namespace marvu
