#include "palette_of.h"
#include "theme/app_palette.h"
#include "theme/app_theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace marvu {
namespace {

using test::paletteOf;

double channel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// Normal text needs 4.5:1; large text (18 px bold and up) and icons need 3:1.
constexpr double text = 4.5;
constexpr double largeOrIcon = 3.0;

using ThemeColour = std::function<QColor(const AppTheme &)>;

struct ColourPair {
    std::string use;
    ThemeColour foreground;
    ThemeColour background;
    double minimum;
};

const ThemeColour surface = [](const AppTheme &t) { return t.colors.surface; };
const ThemeColour page = [](const AppTheme &t) { return t.pageBackground; };

// A colour at the opacity of the most opaque of the light tints that status chips, badges and boxes
// lay over a card or the page.
ThemeColour tintOf(const ThemeColour &colour, const ThemeColour &over)
{
    return [colour, over](const AppTheme &t) { return lerpColor(over(t), colour(t), 0.18); };
}

// Text in one status colour, on a card, on the page and on its own tint over either.
std::vector<ColourPair> statusTextPairs(const std::string &status, const ThemeColour &colour)
{
    return {{status + " text on a card", colour, surface, text},
            {status + " text on the page", colour, page, text},
            {status + " text on its tint on a card", colour, tintOf(colour, surface), text},
            {status + " text on its tint on the page", colour, tintOf(colour, page), text}};
}

const std::vector<ColourPair> fixedPairs = {
    {"text on a card", [](const AppTheme &t) { return t.colors.onSurface; }, [](const AppTheme &t) { return t.colors.surface; }, text},
    {"text on the page", [](const AppTheme &t) { return t.colors.onSurface; }, [](const AppTheme &t) { return t.pageBackground; }, text},
    {"text in a text field", [](const AppTheme &t) { return t.colors.onSurface; }, [](const AppTheme &t) { return t.textFieldFill; }, text},
    {"hint and label in a text field", [](const AppTheme &t) { return t.colors.onSurfaceVariant; }, [](const AppTheme &t) { return t.textFieldFill; }, text},
    {"focused label in a text field", [](const AppTheme &t) { return t.colors.primary; }, [](const AppTheme &t) { return t.textFieldFill; }, text},
    {"muted text on a card", [](const AppTheme &t) { return t.colors.onSurfaceVariant; }, [](const AppTheme &t) { return t.colors.surface; }, text},
    {"muted text on the page", [](const AppTheme &t) { return t.colors.onSurfaceVariant; }, [](const AppTheme &t) { return t.pageBackground; }, text},
    {"support bubble text", [](const AppTheme &t) { return t.colors.onSurface; }, [](const AppTheme &t) { return t.colors.surfaceContainerHighest; }, text},
    {"support bubble time", [](const AppTheme &t) { return t.colors.onSurfaceVariant; }, [](const AppTheme &t) { return t.colors.surfaceContainerHighest; }, text},
    {"filled button label, user bubble text", [](const AppTheme &t) { return t.colors.onPrimary; }, [](const AppTheme &t) { return t.colors.primary; }, text},
    {"link and outlined button on a card", [](const AppTheme &t) { return t.colors.primary; }, [](const AppTheme &t) { return t.colors.surface; }, text},
    {"link and flat button on the page", [](const AppTheme &t) { return t.colors.primary; }, [](const AppTheme &t) { return t.pageBackground; }, text},
    {"text on a primary container", [](const AppTheme &t) { return t.colors.onPrimaryContainer; }, [](const AppTheme &t) { return t.colors.primaryContainer; }, text},
    {"text on a secondary container", [](const AppTheme &t) { return t.colors.onSecondaryContainer; }, [](const AppTheme &t) { return t.colors.secondaryContainer; }, text},
    {"snack bar text", [](const AppTheme &t) { return t.snackBarText(); }, [](const AppTheme &t) { return t.snackBarBackground(); }, text},
    {"snack bar action", [](const AppTheme &t) { return t.snackBarAction(); }, [](const AppTheme &t) { return t.snackBarBackground(); }, text},
    {"text on a danger fill", [](const AppTheme &t) { return t.statusText.onDanger; }, [](const AppTheme &t) { return paletteOf(t).danger; }, text},
    {"text on a success fill", [](const AppTheme &t) { return t.statusText.onSuccess; }, [](const AppTheme &t) { return paletteOf(t).success; }, text},
    {"danger icon on a card", [](const AppTheme &t) { return paletteOf(t).danger; }, [](const AppTheme &t) { return t.colors.surface; }, largeOrIcon},
    {"danger icon and dot on the page", [](const AppTheme &t) { return paletteOf(t).danger; }, [](const AppTheme &t) { return t.pageBackground; }, largeOrIcon},
    {"success icon on a card", [](const AppTheme &t) { return paletteOf(t).success; }, [](const AppTheme &t) { return t.colors.surface; }, largeOrIcon},
    {"svip heading on a card", [](const AppTheme &t) { return paletteOf(t).svipColor; }, [](const AppTheme &t) { return t.colors.surface; }, largeOrIcon},
    {"focus ring on the page", [](const AppTheme &t) { return t.colors.dark ? paletteOf(t).brandAccent : t.colors.primary; }, [](const AppTheme &t) { return t.pageBackground; }, largeOrIcon},
};

std::vector<ColourPair> allPairs()
{
    std::vector<ColourPair> pairs = fixedPairs;
    const std::pair<std::string, ThemeColour> statuses[] = {
        {"danger", [](const AppTheme &t) { return t.statusText.danger; }},
        {"success", [](const AppTheme &t) { return t.statusText.success; }},
        {"warning", [](const AppTheme &t) { return t.statusText.warning; }},
        {"vip", [](const AppTheme &t) { return t.statusText.vip; }},
        {"svip", [](const AppTheme &t) { return t.statusText.svip; }},
        {"accent", [](const AppTheme &t) { return t.statusText.accent; }},
    };
    for (const auto &[status, colour] : statuses) {
        const std::vector<ColourPair> texts = statusTextPairs(status, colour);
        pairs.insert(pairs.end(), texts.begin(), texts.end());
    }
    return pairs;
}

TEST(ThemeContrast, EveryTextAndIconColourPairOfBothThemesIsReadable)
{
    for (const auto &[themeName, theme] : {std::pair{"light", buildLightTheme()}, std::pair{"dark", buildDarkTheme()}}) {
        for (const ColourPair &pair : allPairs()) {
            const double ratio = contrast(pair.foreground(theme), pair.background(theme));
            EXPECT_GE(ratio, pair.minimum) << themeName << ": " << pair.use << " " << pair.foreground(theme).name().toStdString()
                                           << " on " << pair.background(theme).name().toStdString();
        }
    }
}

TEST(ThemeContrast, TheRatioIsTheOneOfTheWebsGuidelines)
{
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrast(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(contrast(QColor(QRgb(0x4FAFF0)), Qt::white), 2.41, 0.01);
}

}  // namespace
}  // namespace marvu
