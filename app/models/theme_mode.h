#pragma once

#include <QString>

namespace marvu {

enum class ThemeMode { System, Light, Dark };

// The stored name of a mode: "system", "light" or "dark".
QString themeModeName(ThemeMode mode);

// "light" and "dark" name their modes; anything else means following the system.
ThemeMode themeModeFromName(const QString &name);

}  // namespace marvu
