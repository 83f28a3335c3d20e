/*
 * Two inputs lead to one update: the desktop's appearance signal and the subscription to the theme
 * provider. Each run resolves the mode to dark or light and hands the target a newly built theme
 * only when the answer differs from the one it already heads for. The subscription fires at once,
 * so the chosen mode is taken over without waiting for a first change.
 */
#include "providers/theme_follower.h"

#include "platform/system_appearance.h"
#include "providers/theme_notifier.h"
#include "state/provider_container.h"
#include "theme/app_theme.h"
#include "theme/app_theme_x.h"

namespace marvu {

ThemeFollower::ThemeFollower(ProviderContainer &container, SystemAppearance &appearance, AppThemeX &target,
                             QObject *parent)
    : QObject(parent), m_appearance(appearance), m_target(target)
{
    connect(&appearance, &SystemAppearance::changed, this, &ThemeFollower::update);
    m_subscription = container.listen(
        themeProvider,
        [this](const std::optional<ThemeMode> &, const ThemeMode &mode) {
            m_mode = mode;
            update();
        },
        ListenStart::fireImmediately);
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
    const bool dark = resolvesToDark(m_mode, m_appearance.prefersDark());
    // Compared with the target's goal, so a blend under way is not started again: with System on a
    // dark desktop, choosing Dark resolves to true once more and returns here. Before the first
    // theme the comparison is skipped, since something must be installed either way.
    if (m_installed && dark == m_target.targetDark())
        return;
    AppTheme theme = dark ? buildDarkTheme() : buildLightTheme();
    // The first frame shows its theme as it is; every later change blends over.
    if (m_installed) {
        m_target.animateTo(std::move(theme));
    } else {
        m_target.apply(std::move(theme));
        m_installed = true;
    }
}

}  // namespace marvu
