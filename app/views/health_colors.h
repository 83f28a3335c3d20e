#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace marvu {

class AppPalette;

// Colour roles of the palette ("success", "warning", "danger") for the health marks of a node; QML
// reads the colour as `AppThemeX.palette[role]`.

// "red" is danger, "yellow" warning, anything else (none included) success.
QString healthDotColor(const std::optional<QString> &health);

// Below 100 ms success, below 300 ms warning, else danger.
QString latencyColor(qint64 milliseconds);

// The colour of a role in `palette`, as QML reads `palette[role]`; invalid for an unknown role.
QColor paletteColor(const AppPalette &palette, const QString &role);

}  // namespace marvu
