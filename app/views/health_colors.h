#pragma once

#include <QString>

#include <optional>

namespace marvu {

// Colour roles of the palette ("success", "warning", "danger") for the health marks of a node; QML
// reads the colour as `AppThemeX.palette[role]`.

// "red" is danger, "yellow" warning, anything else (none included) success.
QString healthDotColor(const std::optional<QString> &health);

// Below 100 ms success, below 300 ms warning, else danger.
QString latencyColor(qint64 milliseconds);

}  // namespace marvu
