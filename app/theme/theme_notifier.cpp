#include "theme/theme_notifier.h"

#include "services/preferences_store.h"

namespace marvu {

ThemeNotifier::ThemeNotifier(PreferencesStore &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
    QMetaObject::invokeMethod(this, &ThemeNotifier::load, Qt::QueuedConnection);
}

void ThemeNotifier::setTheme(ThemeMode mode)
{
    setState(mode);
    m_preferences.setString(preferenceKey, themeModeName(mode));
}

void ThemeNotifier::load()
{
    setState(themeModeFromName(m_preferences.getString(preferenceKey).value_or(QString())));
}

void ThemeNotifier::setState(ThemeMode mode)
{
    if (mode == m_state)
        return;
    m_state = mode;
    emit stateChanged(mode);
}

}  // namespace marvu
