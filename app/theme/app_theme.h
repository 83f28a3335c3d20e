#pragma once

#include "theme/color_scheme.h"
#include "theme/status_text_colors.h"
#include "theme/theme_extension.h"

#include <QColor>

#include <memory>
#include <vector>

namespace marvu {

// One complete theme: the colour scheme, the two extra surface colours, the status text colours and
// the extensions.
// Component looks (radii, borders, type sizes) are fixed in the QML components and read these colours.
struct AppTheme {
    ColorScheme colors;
    QColor pageBackground;
    QColor textFieldFill;
    StatusTextColors statusText;
    std::vector<std::shared_ptr<const ThemeExtension>> extensions;

    // Snack bars use the inverse surface; the schemes set none, so on-surface and surface stand in.
    QColor snackBarBackground() const { return colors.onSurface; }
    QColor snackBarText() const { return colors.surface; }
    // The action of a snack bar: the palette's light blue on the dark bar of the light theme, its deep
    // blue on the light bar of the dark theme, both clear of the bar.
    QColor snackBarAction() const;

    template <typename Extension>
    const Extension *extension() const
    {
        for (const auto &candidate : extensions) {
            if (const auto *match = dynamic_cast<const Extension *>(candidate.get()))
                return match;
        }
        return nullptr;
    }
};

AppTheme buildLightTheme();
AppTheme buildDarkTheme();

// The blend of two themes at fraction t (0 gives `from`, 1 gives `to`), as a theme change shows it:
// every colour interpolated, the brightness of whichever side is nearer, and each extension blended
// with the extension of the same kind in `to` (one without a counterpart stays as it is).
AppTheme lerpTheme(const AppTheme &from, const AppTheme &to, double t);

}  // namespace marvu
