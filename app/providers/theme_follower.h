#pragma once

#include "models/theme_mode.h"
#include "state/provider_subscription.h"

#include <QObject>

namespace marvu {

class AppThemeX;
class ProviderContainer;
class SystemAppearance;

// Keeps the installed theme in step with `themeProvider` and, for System, with the desktop's setting:
// the first theme at once, every change after it as a blend.
class ThemeFollower : public QObject {
    Q_OBJECT

public:
    ThemeFollower(ProviderContainer &container, SystemAppearance &appearance, AppThemeX &target,
                  QObject *parent = nullptr);

    static bool resolvesToDark(ThemeMode mode, bool systemPrefersDark);

private:
    void update();

    SystemAppearance &m_appearance;
    AppThemeX &m_target;
    ThemeMode m_mode = ThemeMode::System;
    bool m_installed = false;
    ProviderSubscription m_subscription;
};

}  // namespace marvu
