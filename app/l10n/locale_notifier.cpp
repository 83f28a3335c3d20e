/*
 * Keeps the current language code, chooses its start value from the stored preference or the
 * system language, and signals changes.
 */
#include "l10n/locale_notifier.h"

#include "services/preferences_store.h"

#include <QLocale>

namespace marvu {

LocaleNotifier::LocaleNotifier(PreferencesStore &preferences, QString systemLanguageCode, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_systemLanguageCode(std::move(systemLanguageCode))
{
    // Read now, applied one turn later: the first frame is built in English.
    const QString initial = initialLanguage();
    // Using this as the context drops the queued call if the notifier is destroyed first.
    QMetaObject::invokeMethod(this, [this, initial] { setState(initial); }, Qt::QueuedConnection);
}

QString LocaleNotifier::systemLanguageCode()
{
    return QLocale::languageToCode(QLocale::system().language());
}

void LocaleNotifier::setLocale(const QString &languageCode)
{
    // The state changes before the write, so a failed write leaves the new language in force for
    // this run.
    setState(languageCode);
    m_preferences.setString(preferenceKey, languageCode);
}

QString LocaleNotifier::initialLanguage() const
{
    if (const auto stored = m_preferences.getString(preferenceKey))
        return *stored;
    return m_systemLanguageCode == QLatin1String("zh") ? QStringLiteral("zh") : QStringLiteral("en");
}

void LocaleNotifier::setState(const QString &languageCode)
{
    if (languageCode == m_state)
        return;
    // Assigned before the signal so slots that read state() see the new code. An unchanged code
    // returns above without a signal.
    m_state = languageCode;
    emit stateChanged(languageCode);
}

}  // namespace marvu
