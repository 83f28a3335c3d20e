#include "palette_of.h"
#include "theme/app_palette.h"
#include "theme/app_theme.h"
#include "theme/app_theme_x.h"

#include <gtest/gtest.h>

#include <functional>

namespace marvu {
namespace {

using test::paletteOf;

QColor rgb(QRgb value)
{
    return QColor(value);
}

struct ColourRow {
    const char *role;
    std::function<QColor(const AppTheme &)> read;
    QColor light;
    QColor dark;
};

TEST(AppTheme, EveryColourOfBothThemesMatchesTheTable)
{
    const QColor white(Qt::white);
    const std::vector<ColourRow> rows = {
        {"brandDeep", [](const AppTheme &t) { return paletteOf(t).brandDeep; }, rgb(0x16307A), rgb(0x16307A)},
        {"brand", [](const AppTheme &t) { return paletteOf(t).brand; }, rgb(0x1565C0), rgb(0x4FAFF0)},
        {"brandAccent", [](const AppTheme &t) { return paletteOf(t).brandAccent; }, rgb(0x29B6F6), rgb(0x29B6F6)},
        {"vipColor", [](const AppTheme &t) { return paletteOf(t).vipColor; }, rgb(0xE0A100), rgb(0xCBA85A)},
        {"svipColor", [](const AppTheme &t) { return paletteOf(t).svipColor; }, rgb(0x16307A), rgb(0x5C7CD6)},
        {"success", [](const AppTheme &t) { return paletteOf(t).success; }, rgb(0x2E9E6B), rgb(0x4ECB8E)},
        {"warning", [](const AppTheme &t) { return paletteOf(t).warning; }, rgb(0xE0A100), rgb(0xF1B53A)},
        {"danger", [](const AppTheme &t) { return paletteOf(t).danger; }, rgb(0xE2574C), rgb(0xEF7167)},
        {"divider", [](const AppTheme &t) { return paletteOf(t).divider; }, rgb(0xE3E7EC), rgb(0x20283A)},
        {"shadow", [](const AppTheme &t) { return paletteOf(t).shadow; }, QColor(0, 0, 0, 0x0F), QColor(0, 0, 0, 0)},
        {"primary", [](const AppTheme &t) { return t.colors.primary; }, rgb(0x1565C0), rgb(0x4FAFF0)},
        {"onPrimary", [](const AppTheme &t) { return t.colors.onPrimary; }, white, rgb(0x06243B)},
        {"secondary", [](const AppTheme &t) { return t.colors.secondary; }, rgb(0x29B6F6), rgb(0x29B6F6)},
        {"onSecondary", [](const AppTheme &t) { return t.colors.onSecondary; }, white, rgb(0x062A3D)},
        {"error", [](const AppTheme &t) { return t.colors.error; }, rgb(0xE2574C), rgb(0xEF7167)},
        {"onError", [](const AppTheme &t) { return t.colors.onError; }, white, rgb(0x3A0C08)},
        {"surface", [](const AppTheme &t) { return t.colors.surface; }, white, rgb(0x131C2E)},
        {"onSurface", [](const AppTheme &t) { return t.colors.onSurface; }, rgb(0x1A1C1E), rgb(0xE6E8EB)},
        {"primaryContainer", [](const AppTheme &t) { return t.colors.primaryContainer; }, rgb(0xD6E6FB), rgb(0x0E3A63)},
        {"onPrimaryContainer", [](const AppTheme &t) { return t.colors.onPrimaryContainer; }, rgb(0x0A2A5E), rgb(0xD4E9FB)},
        {"secondaryContainer", [](const AppTheme &t) { return t.colors.secondaryContainer; }, rgb(0xCDEBFB), rgb(0x0B4A66)},
        {"onSecondaryContainer", [](const AppTheme &t) { return t.colors.onSecondaryContainer; }, rgb(0x06405C), rgb(0xCDEBFB)},
        {"tertiary", [](const AppTheme &t) { return t.colors.tertiary; }, rgb(0x16307A), rgb(0x5C7CD6)},
        {"onTertiary", [](const AppTheme &t) { return t.colors.onTertiary; }, white, white},
        {"surfaceContainerHighest", [](const AppTheme &t) { return t.colors.surfaceContainerHighest; }, rgb(0xEDEFF3), rgb(0x20283A)},
        {"onSurfaceVariant", [](const AppTheme &t) { return t.colors.onSurfaceVariant; }, rgb(0x5A6068), rgb(0x9BA1A8)},
        {"outline", [](const AppTheme &t) { return t.colors.outline; }, rgb(0xC4CAD2), rgb(0x33405C)},
        {"outlineVariant", [](const AppTheme &t) { return t.colors.outlineVariant; }, rgb(0xE3E7EC), rgb(0x20283A)},
        {"surfaceTint", [](const AppTheme &t) { return t.colors.surfaceTint; }, QColor(0, 0, 0, 0), QColor(0, 0, 0, 0)},
        {"background", [](const AppTheme &t) { return t.colors.background; }, white, rgb(0x121212)},
        {"onBackground", [](const AppTheme &t) { return t.colors.onBackground; }, QColor(Qt::black), white},
        {"pageBackground", [](const AppTheme &t) { return t.pageBackground; }, rgb(0xF5F7FA), rgb(0x0B1220)},
        {"textFieldFill", [](const AppTheme &t) { return t.textFieldFill; }, rgb(0xEDEFF3), rgb(0x1C2740)},
        {"snackBarBackground", [](const AppTheme &t) { return t.snackBarBackground(); }, rgb(0x1A1C1E), rgb(0xE6E8EB)},
        {"snackBarText", [](const AppTheme &t) { return t.snackBarText(); }, white, rgb(0x131C2E)},
    };
    const AppTheme light = buildLightTheme();
    const AppTheme dark = buildDarkTheme();
    EXPECT_FALSE(light.colors.dark);
    EXPECT_TRUE(dark.colors.dark);
    for (const auto &row : rows) {
        EXPECT_EQ(row.read(light).rgba(), row.light.rgba()) << row.role << " (light)";
        EXPECT_EQ(row.read(dark).rgba(), row.dark.rgba()) << row.role << " (dark)";
    }
}

TEST(AppThemeX, PaletteFallsBackToTheLightPaletteWhenTheThemeHasNone)
{
    AppThemeX themeX;
    AppTheme dark = buildDarkTheme();
    dark.extensions.clear();
    themeX.apply(dark);
    EXPECT_TRUE(themeX.dark());
    EXPECT_EQ(themeX.palette(), AppPalette::light());

    themeX.apply(buildDarkTheme());
    EXPECT_EQ(themeX.palette(), AppPalette::dark());
}

class OtherExtension : public ThemeExtension {
public:
    std::shared_ptr<const ThemeExtension> lerp(const ThemeExtension *, double) const override
    {
        return std::make_shared<OtherExtension>();
    }
};

TEST(AppPalette, LerpBlendsEveryColourAndLeavesOtherKindsAlone)
{
    const AppPalette light = AppPalette::light();
    const AppPalette dark = AppPalette::dark();

    const auto start = std::dynamic_pointer_cast<const AppPalette>(light.lerp(&dark, 0));
    const auto end = std::dynamic_pointer_cast<const AppPalette>(light.lerp(&dark, 1));
    const auto middle = std::dynamic_pointer_cast<const AppPalette>(light.lerp(&dark, 0.5));
    ASSERT_TRUE(start && end && middle);
    EXPECT_EQ(*start, light);
    EXPECT_EQ(*end, dark);
    // #1565C0 to #4FAFF0 halfway, each channel truncated: (21+79)/2, (101+175)/2, (192+240)/2.
    EXPECT_EQ(middle->brand, QColor(50, 138, 216));
    // Shadow alpha 15 to 0 halfway: 7.5 truncates to 7.
    EXPECT_EQ(middle->shadow.alpha(), 7);

    const OtherExtension other;
    const auto unchanged = std::dynamic_pointer_cast<const AppPalette>(light.lerp(&other, 0.7));
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(*unchanged, light);
    const auto withNothing = std::dynamic_pointer_cast<const AppPalette>(light.lerp(nullptr, 0.7));
    ASSERT_TRUE(withNothing);
    EXPECT_EQ(*withNothing, light);
}

}  // namespace
}  // namespace marvu
