#include "fixtures/timing/manual_animation_driver.h"
#include "theme/app_palette.h"
#include "theme/app_theme.h"
#include "theme/app_theme_x.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace marvu {
namespace {

using std::chrono::milliseconds;

// Within a few steps of a channel's 255 of each expected colour: readings between the ends allow for
// the millisecond Qt may add when the animation starts.
void expectNear(const QColor &actual, const QColor &expected, const char *what)
{
    EXPECT_NEAR(actual.red(), expected.red(), 3) << what;
    EXPECT_NEAR(actual.green(), expected.green(), 3) << what;
    EXPECT_NEAR(actual.blue(), expected.blue(), 3) << what;
}

// Past the end of the transition, wherever Qt started counting.
constexpr milliseconds pastTheEnd = AppThemeX::transitionDuration + milliseconds(50);

// Halfway from light to dark, each channel truncated.
const QColor halfwayPageBackground(0x80, 0x84, 0x8D);  // #F5F7FA to #0B1220
const QColor halfwayBrand(50, 138, 216);                // #1565C0 to #4FAFF0
const QColor halfwayPrimary(50, 138, 216);              // the scheme's primary follows the brand

TEST(LerpTheme, BlendsTheSchemeTheSurfacesAndThePalette)
{
    const AppTheme light = buildLightTheme();
    const AppTheme dark = buildDarkTheme();
    const AppTheme middle = lerpTheme(light, dark, 0.5);
    EXPECT_EQ(middle.pageBackground, halfwayPageBackground);
    EXPECT_EQ(middle.colors.primary, halfwayPrimary);
    EXPECT_EQ(middle.colors.surface, QColor(0x89, 0x8D, 0x96));  // white to #131C2E
    ASSERT_TRUE(middle.extension<AppPalette>());
    EXPECT_EQ(middle.extension<AppPalette>()->brand, halfwayBrand);
    EXPECT_EQ(middle.statusText.svip, QColor(0x51, 0x69, 0xB0));  // #16307A to #8CA3E6
    EXPECT_EQ(middle.statusText.onDanger, QColor(QRgb(0x3A0C08)));
    EXPECT_TRUE(middle.colors.dark);
    EXPECT_FALSE(lerpTheme(light, dark, 0.49).colors.dark);

    AppTheme bare = buildDarkTheme();
    bare.extensions.clear();
    EXPECT_EQ(*lerpTheme(light, bare, 0.5).extension<AppPalette>(), AppPalette::light());
}

TEST(AppThemeX, AnimateToBlendsEveryColourOverTheTransitionAndAnnouncesEachStep)
{
    fake::ManualAnimationDriver animations;
    AppThemeX themeX;
    QSignalSpy changes(&themeX, &AppThemeX::themeChanged);
    themeX.animateTo(buildDarkTheme());
    EXPECT_TRUE(themeX.targetDark());

    animations.advanceBy(milliseconds(100));
    expectNear(themeX.pageBackground(), halfwayPageBackground, "page background");
    expectNear(themeX.colors().primary, halfwayPrimary, "primary");
    expectNear(themeX.palette().brand, halfwayBrand, "brand");
    const qsizetype stepsSoFar = changes.size();
    EXPECT_GE(stepsSoFar, 1);

    animations.advanceBy(pastTheEnd);
    EXPECT_GT(changes.size(), stepsSoFar);
    EXPECT_TRUE(themeX.dark());
    EXPECT_EQ(themeX.colors().surface, buildDarkTheme().colors.surface);
    EXPECT_EQ(themeX.palette(), AppPalette::dark());
    EXPECT_EQ(themeX.pageBackground(), buildDarkTheme().pageBackground);
    EXPECT_EQ(themeX.statusText(), StatusTextColors::dark());
}

TEST(AppThemeX, AChangeDuringABlendStartsFromWhatIsShownAndApplyEndsTheBlend)
{
    fake::ManualAnimationDriver animations;
    AppThemeX themeX;
    themeX.animateTo(buildDarkTheme());
    animations.advanceBy(milliseconds(100));

    themeX.animateTo(buildLightTheme());
    EXPECT_FALSE(themeX.targetDark());
    animations.advanceBy(milliseconds(0));
    expectNear(themeX.pageBackground(), halfwayPageBackground, "page background");
    animations.advanceBy(pastTheEnd);
    EXPECT_EQ(themeX.pageBackground(), buildLightTheme().pageBackground);
    EXPECT_EQ(themeX.palette(), AppPalette::light());

    themeX.animateTo(buildDarkTheme());
    animations.advanceBy(milliseconds(50));
    themeX.apply(buildLightTheme());
    EXPECT_EQ(themeX.pageBackground(), buildLightTheme().pageBackground);
    animations.advanceBy(pastTheEnd);
    EXPECT_EQ(themeX.pageBackground(), buildLightTheme().pageBackground);
    EXPECT_FALSE(themeX.dark());
}

}  // namespace
}  // namespace marvu
