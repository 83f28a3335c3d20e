#include "theme/theme_notifier.h"

#include "services/preferences_store.h"

namespace marvu {

ThemeNotifier::ThemeNotifier(PreferencesStore &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
    // Read now, applied one turn later: the first frame is built with System.
    const ThemeMode stored = themeModeFromName(m_preferences.getString(preferenceKey).value_or(QString()));
    QMetaObject::invokeMethod(this, [this, stored] { setState(stored); }, Qt::QueuedConnection);
}

void ThemeNotifier::setTheme(ThemeMode mode)
{
    setState(mode);
    m_preferences.setString(preferenceKey, themeModeName(mode));
}

void ThemeNotifier::setState(ThemeMode mode)
{
    if (mode == m_state)
        return;
    m_state = mode;
    emit stateChanged(mode);
}

}  // namespace marvu
