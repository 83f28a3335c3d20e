#pragma once

#include "theme/theme_mode.h"

#include <QObject>

namespace marvu {

class AppThemeX;
class SystemAppearance;
class ThemeNotifier;

// Keeps the installed theme in step with the chosen mode and, for System, with the desktop's setting.
class ThemeFollower : public QObject {
    Q_OBJECT

public:
    ThemeFollower(ThemeNotifier &notifier, SystemAppearance &appearance, AppThemeX &target,
                  QObject *parent = nullptr);

    static bool resolvesToDark(ThemeMode mode, bool systemPrefersDark);

private:
    void update();

    ThemeNotifier &m_notifier;
    SystemAppearance &m_appearance;
    AppThemeX &m_target;
};

}  // namespace marvu
