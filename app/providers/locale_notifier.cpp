/*
 * Supplies the language code in two steps: `build` answers English at once and queues the real
 * start value, and `setLocale` later replaces the state and writes the store that `build` opened.
 */
#include "providers/locale_notifier.h"

#include "providers/preferences_store_provider.h"
#include "services/logger_service.h"
#include "services/preferences_store.h"
#include "utils/microtask.h"

#include <exception>

namespace marvu {

QString LocaleNotifier::build()
{
    m_preferences = ref().read(preferencesStoreProvider);
    const std::optional<QString> stored = m_preferences->getString(preferenceKey);
    // A stored "fr" stays "fr" even on a Chinese system; with nothing stored, "de" gives "en".
    const QString initial = stored ? *stored
                          : ref().read(systemLanguageProvider) == QLatin1String("zh") ? QStringLiteral("zh")
                                                                                       : QStringLiteral("en");
    // The token is checked before `this` is used, since the notifier may be gone when the
    // microtask runs.
    scheduleMicrotask([this, alive = aliveToken(), initial] {
        if (alive)
            setState(initial);
    });
    return QStringLiteral("en");
}

void LocaleNotifier::setLocale(const QString &languageCode)
{
    setState(languageCode);
    // Called from QML: a failed write is logged and the choice stays in force for this run.
    try {
        // Needs `m_preferences`, which `build` sets.
        m_preferences->setString(preferenceKey, languageCode);
    } catch (const std::exception &error) {
        LoggerService::instance().w(QStringLiteral("App"),
                                    QStringLiteral("saving the language failed: ") + QString::fromUtf8(error.what()));
    }
}

}  // namespace marvu
