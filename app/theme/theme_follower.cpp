/*
 * Turns the chosen mode and the desktop's preference into one dark-or-light answer and swaps the
 * theme when the shown brightness differs.
 */
#include "theme/theme_follower.h"

#include "platform/system_appearance.h"
#include "theme/app_theme.h"
#include "theme/app_theme_x.h"
#include "theme/theme_notifier.h"

namespace marvu {

ThemeFollower::ThemeFollower(ThemeNotifier &notifier, SystemAppearance &appearance, AppThemeX &target,
                             QObject *parent)
    : QObject(parent), m_notifier(notifier), m_appearance(appearance), m_target(target)
{
    connect(&notifier, &ThemeNotifier::stateChanged, this, &ThemeFollower::update);
    connect(&appearance, &SystemAppearance::changed, this, &ThemeFollower::update);
    // The signals report only later changes, so the starting state must be read once here.
    update();
}

bool ThemeFollower::resolvesToDark(ThemeMode mode, bool systemPrefersDark)
{
    switch (mode) {
    case ThemeMode::Light:
        return false;
    case ThemeMode::Dark:
        return true;
    case ThemeMode::System:
        break;
    }
    return systemPrefersDark;
}

void ThemeFollower::update()
{
    const bool dark = resolvesToDark(m_notifier.state(), m_appearance.prefersDark());
    // Equal brightness leaves the installed theme alone, so a desktop change under Light or Dark
    // mode rebuilds nothing.
    if (dark == m_target.dark())
        return;
    m_target.apply(dark ? buildDarkTheme() : buildLightTheme());
}

}  // namespace marvu
