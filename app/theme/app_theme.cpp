/*
 * Assembles the light and dark themes from literal colours and blends two themes into a third.
 * Both builders fill a colour scheme and pass it to buildTheme with the matching palette and
 * status text colours. lerpTheme blends the scheme, the separate colours and the extensions,
 * pairing each extension with the one of the same type in the target theme.
 */
#include "theme/app_theme.h"

#include "theme/app_palette.h"

#include <typeinfo>

namespace marvu {

namespace {

const QColor white(Qt::white);
const QColor black(Qt::black);
const QColor transparent(0, 0, 0, 0);

// The field fill comes before the page background. Both are QColor, so swapped arguments would
// still compile.
AppTheme buildTheme(const AppPalette &palette, const QColor &textFieldFill, const QColor &pageBackground,
                    const ColorScheme &colors, const StatusTextColors &statusText)
{
    AppTheme theme;
    theme.colors = colors;
    theme.pageBackground = pageBackground;
    theme.textFieldFill = textFieldFill;
    theme.statusText = statusText;
    theme.extensions.push_back(std::make_shared<AppPalette>(palette));
    return theme;
}

}  // namespace

AppTheme buildLightTheme()
{
    ColorScheme c;
    c.dark = false;
    // Several scheme colours repeat palette values as separate literals: primary is the palette's
    // brand, secondary its brandAccent, error its danger, tertiary its svipColor and
    // outlineVariant its divider. The same pairs hold in the dark theme, so changing one side
    // alone makes them differ.
    c.primary = QColor(QRgb(0x1565C0));
    c.onPrimary = white;
    c.secondary = QColor(QRgb(0x29B6F6));
    c.onSecondary = white;
    c.error = QColor(QRgb(0xE2574C));
    c.onError = white;
    c.surface = white;
    c.onSurface = QColor(QRgb(0x1A1C1E));
    c.primaryContainer = QColor(QRgb(0xD6E6FB));
    c.onPrimaryContainer = QColor(QRgb(0x0A2A5E));
    c.secondaryContainer = QColor(QRgb(0xCDEBFB));
    c.onSecondaryContainer = QColor(QRgb(0x06405C));
    c.tertiary = QColor(QRgb(0x16307A));
    c.onTertiary = white;
    c.surfaceContainerHighest = QColor(QRgb(0xEDEFF3));
    c.onSurfaceVariant = QColor(QRgb(0x5A6068));
    c.outline = QColor(QRgb(0xC4CAD2));
    c.outlineVariant = QColor(QRgb(0xE3E7EC));
    c.surfaceTint = transparent;
    c.background = white;
    c.onBackground = black;
    return buildTheme(AppPalette::light(), QColor(QRgb(0xEDEFF3)), QColor(QRgb(0xF5F7FA)), c,
                      StatusTextColors::light());
}

AppTheme buildDarkTheme()
{
    ColorScheme c;
    c.dark = true;
    c.primary = QColor(QRgb(0x4FAFF0));
    c.onPrimary = QColor(QRgb(0x06243B));
    c.secondary = QColor(QRgb(0x29B6F6));
    c.onSecondary = QColor(QRgb(0x062A3D));
    c.error = QColor(QRgb(0xEF7167));
    c.onError = QColor(QRgb(0x3A0C08));
    c.surface = QColor(QRgb(0x131C2E));
    c.onSurface = QColor(QRgb(0xE6E8EB));
    c.primaryContainer = QColor(QRgb(0x0E3A63));
    c.onPrimaryContainer = QColor(QRgb(0xD4E9FB));
    c.secondaryContainer = QColor(QRgb(0x0B4A66));
    c.onSecondaryContainer = QColor(QRgb(0xCDEBFB));
    c.tertiary = QColor(QRgb(0x5C7CD6));
    c.onTertiary = white;
    c.surfaceContainerHighest = QColor(QRgb(0x20283A));
    c.onSurfaceVariant = QColor(QRgb(0x9BA1A8));
    c.outline = QColor(QRgb(0x33405C));
    c.outlineVariant = QColor(QRgb(0x20283A));
    // Both themes use the same transparent tint, so a blend between them keeps it fully
    // transparent at every t.
    c.surfaceTint = transparent;
    c.background = QColor(QRgb(0x121212));
    c.onBackground = white;
    return buildTheme(AppPalette::dark(), QColor(QRgb(0x1C2740)), QColor(QRgb(0x0B1220)), c,
                      StatusTextColors::dark());
}

namespace {

ColorScheme lerpColorScheme(const ColorScheme &a, const ColorScheme &b, double t)
{
    ColorScheme c;
    // A flag cannot be blended, so it flips halfway: t = 0.49 still takes it from a, t = 0.5 takes
    // it from b.
    c.dark = t < 0.5 ? a.dark : b.dark;
    c.primary = lerpColor(a.primary, b.primary, t);
    c.onPrimary = lerpColor(a.onPrimary, b.onPrimary, t);
    c.secondary = lerpColor(a.secondary, b.secondary, t);
    c.onSecondary = lerpColor(a.onSecondary, b.onSecondary, t);
    c.error = lerpColor(a.error, b.error, t);
    c.onError = lerpColor(a.onError, b.onError, t);
    c.surface = lerpColor(a.surface, b.surface, t);
    c.onSurface = lerpColor(a.onSurface, b.onSurface, t);
    c.primaryContainer = lerpColor(a.primaryContainer, b.primaryContainer, t);
    c.onPrimaryContainer = lerpColor(a.onPrimaryContainer, b.onPrimaryContainer, t);
    c.secondaryContainer = lerpColor(a.secondaryContainer, b.secondaryContainer, t);
    c.onSecondaryContainer = lerpColor(a.onSecondaryContainer, b.onSecondaryContainer, t);
    c.tertiary = lerpColor(a.tertiary, b.tertiary, t);
    c.onTertiary = lerpColor(a.onTertiary, b.onTertiary, t);
    c.surfaceContainerHighest = lerpColor(a.surfaceContainerHighest, b.surfaceContainerHighest, t);
    c.onSurfaceVariant = lerpColor(a.onSurfaceVariant, b.onSurfaceVariant, t);
    c.outline = lerpColor(a.outline, b.outline, t);
    c.outlineVariant = lerpColor(a.outlineVariant, b.outlineVariant, t);
    c.surfaceTint = lerpColor(a.surfaceTint, b.surfaceTint, t);
    c.background = lerpColor(a.background, b.background, t);
    c.onBackground = lerpColor(a.onBackground, b.onBackground, t);
    return c;
}

const ThemeExtension *counterpart(const ThemeExtension &extension, const AppTheme &theme)
{
    for (const auto &candidate : theme.extensions) {
        // Dereferencing makes typeid compare the objects' runtime types. The match is exact, so a
        // subclass does not count, and the first match wins. The list must hold no null pointers.
        if (typeid(*candidate) == typeid(extension))
            return candidate.get();
    }
    return nullptr;
}

}  // namespace

QColor AppTheme::snackBarAction() const
{
    const AppPalette *palette = extension<AppPalette>();
    // Used when the theme carries no palette, and chosen by the same flag that picks the colour
    // below.
    const AppPalette fallback = colors.dark ? AppPalette::dark() : AppPalette::light();
    const AppPalette &shown = palette ? *palette : fallback;
    // The result switches rather than fades while the built-in light theme blends into the dark
    // one: below t = 0.5 it is brandAccent, 0x29B6F6, and from there on brandDeep, 0x16307A. Both
    // palettes share these two values, so the blend leaves them unchanged.
    return colors.dark ? shown.brandDeep : shown.brandAccent;
}

AppTheme lerpTheme(const AppTheme &from, const AppTheme &to, double t)
{
    AppTheme blended;
    blended.colors = lerpColorScheme(from.colors, to.colors, t);
    blended.pageBackground = lerpColor(from.pageBackground, to.pageBackground, t);
    blended.textFieldFill = lerpColor(from.textFieldFill, to.textFieldFill, t);
    blended.statusText = lerpStatusTextColors(from.statusText, to.statusText, t);
    // The source theme decides which extensions the result has: one found only in the target is
    // dropped, even at t = 1. One found only in the source gets a null counterpart, which its lerp
    // must accept; AppPalette answers with a copy of itself.
    for (const auto &extension : from.extensions)
        blended.extensions.push_back(extension->lerp(counterpart(*extension, to), t));
    return blended;
}

}  // namespace marvu
