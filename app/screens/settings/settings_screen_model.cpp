/*
 * Shows the chosen language and theme and passes new choices on. Theme changes arrive through the
 * watch set up in started(), language changes through localizationChanged, and both end in the one
 * changed signal that makes QML read the properties again.
 */
#include "screens/settings/settings_screen_model.h"

#include "providers/locale_notifier.h"
#include "providers/theme_notifier.h"
#include "state/provider_container.h"

#include <QLocale>

namespace marvu {

SettingsScreenModel::SettingsScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    connect(this, &ScreenViewModel::localizationChanged, this, &SettingsScreenModel::changed);
}

void SettingsScreenModel::started()
{
    // Firing at once replaces the System default with the theme in use before any later change.
    m_themeWatch = container().listen(
        themeProvider,
        [this](const auto &, ThemeMode next) {
            m_themeMode = next;
            emit changed();
        },
        ListenStart::fireImmediately);
}

QString SettingsScreenModel::normalizedLanguage() const
{
    // Going through QLocale drops script and region, so "zh_TW" and "zh" both read as "zh".
    return QLocale::languageToCode(QLocale(languageCode()).language());
}

bool SettingsScreenModel::englishSelected() const
{
    return normalizedLanguage() == QLatin1String("en");
}

bool SettingsScreenModel::chineseSelected() const
{
    return normalizedLanguage() == QLatin1String("zh");
}

void SettingsScreenModel::chooseLanguage(const QString &languageCode)
{
    container().notifier(localeProvider).setLocale(languageCode);
}

void SettingsScreenModel::chooseTheme(const QString &mode)
{
    // m_themeMode is not set here; the new theme comes back through the watch in started().
    container().notifier(themeProvider).setTheme(themeModeFromName(mode));
}

}  // namespace marvu
