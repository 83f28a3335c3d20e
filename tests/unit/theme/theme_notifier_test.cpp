#include "fake_system_appearance.h"
#include "fixtures/timing/manual_animation_driver.h"
#include "fixtures/ui/memory_preferences_store.h"
#include "providers/preferences_store_provider.h"
#include "providers/theme_follower.h"
#include "providers/theme_notifier.h"
#include "services/logger_service.h"
#include "state/provider_container.h"
#include "support/run_task.h"
#include "theme/app_theme.h"
#include "theme/app_theme_x.h"

#include <gtest/gtest.h>

namespace marvu {
namespace {

using test::flushMicrotasks;

// A root scope over an in-memory preferences store.
struct Scope {
    explicit Scope(std::optional<QString> storedMode = std::nullopt)
    {
        if (storedMode)
            preferences->setString(ThemeNotifier::preferenceKey, *storedMode);
    }

    std::shared_ptr<MemoryPreferencesStore> preferences = std::make_shared<MemoryPreferencesStore>();
    ProviderContainer container{{preferencesStoreProvider.overrideWithValue(preferences)}};
};

TEST(ThemeNotifier, StartsAsSystemAndTakesTheStoredModeOnceRead)
{
    const struct {
        std::optional<QString> stored;
        ThemeMode expected;
    } rows[] = {
        {std::nullopt, ThemeMode::System},
        {QStringLiteral("light"), ThemeMode::Light},
        {QStringLiteral("dark"), ThemeMode::Dark},
        {QStringLiteral("system"), ThemeMode::System},
        {QStringLiteral("blue"), ThemeMode::System},
        {QStringLiteral("Dark"), ThemeMode::System},
    };
    for (const auto &row : rows) {
        Scope scope(row.stored);
        const int writesBefore = scope.preferences->writeCount();
        const std::string stored = row.stored.value_or(QStringLiteral("none")).toStdString();

        EXPECT_EQ(scope.container.read(themeProvider), ThemeMode::System) << "first frame, stored " << stored;
        flushMicrotasks();
        EXPECT_EQ(scope.container.read(themeProvider), row.expected) << "stored " << stored;
        EXPECT_EQ(scope.preferences->writeCount(), writesBefore) << "the stored text is not rewritten";
    }
}

TEST(ThemeNotifier, SetThemeTakesEffectAtOnceAndIsStoredByName)
{
    Scope scope;
    std::vector<ThemeMode> announced;
    const auto subscription = scope.container.listen(
        themeProvider, [&](const std::optional<ThemeMode> &, const ThemeMode &mode) { announced.push_back(mode); });
    flushMicrotasks();

    auto &notifier = scope.container.notifier(themeProvider);
    notifier.setTheme(ThemeMode::Dark);
    EXPECT_EQ(scope.container.read(themeProvider), ThemeMode::Dark);
    EXPECT_EQ(scope.preferences->getString(ThemeNotifier::preferenceKey), QStringLiteral("dark"));
    notifier.setTheme(ThemeMode::System);
    EXPECT_EQ(scope.preferences->getString(ThemeNotifier::preferenceKey), QStringLiteral("system"));
    EXPECT_EQ(announced, (std::vector<ThemeMode>{ThemeMode::System, ThemeMode::Dark, ThemeMode::System}));
}

TEST(ThemeNotifier, AFailedWriteIsLoggedAndTheChoiceStays)
{
    Scope scope;
    flushMicrotasks();
    scope.preferences->failWrites();
    EXPECT_NO_THROW(scope.container.notifier(themeProvider).setTheme(ThemeMode::Dark));
    EXPECT_EQ(scope.container.read(themeProvider), ThemeMode::Dark);
    EXPECT_TRUE(LoggerService::instance().snapshot().contains(
        QStringLiteral("W/App: saving the theme mode failed: write preference themeMode: disk full")));
}

TEST(ThemeNotifier, TheStartupReadWinsOverAChoiceMadeBeforeItCompletes)
{
    Scope scope(QStringLiteral("dark"));
    scope.container.notifier(themeProvider).setTheme(ThemeMode::Light);
    flushMicrotasks();
    EXPECT_EQ(scope.container.read(themeProvider), ThemeMode::Dark);
    EXPECT_EQ(scope.preferences->getString(ThemeNotifier::preferenceKey), QStringLiteral("light"));
}

TEST(ThemeFollower, InstallsTheThemeOfTheModeAndFollowsTheDesktopOnlyForSystem)
{
    fake::ManualAnimationDriver animations;
    const auto settle = [&animations] { animations.advanceBy(AppThemeX::transitionDuration * 2); };
    Scope scope;
    FakeSystemAppearance desktop;
    AppThemeX themeX;
    ThemeFollower follower(scope.container, desktop, themeX);
    flushMicrotasks();

    EXPECT_FALSE(themeX.dark());
    desktop.setPrefersDark(true);
    settle();
    EXPECT_TRUE(themeX.dark());
    EXPECT_EQ(themeX.colors().surface, QColor(QRgb(0x131C2E)));

    auto &notifier = scope.container.notifier(themeProvider);
    notifier.setTheme(ThemeMode::Light);
    settle();
    EXPECT_FALSE(themeX.dark());
    desktop.setPrefersDark(false);
    desktop.setPrefersDark(true);
    settle();
    EXPECT_FALSE(themeX.dark());

    notifier.setTheme(ThemeMode::Dark);
    settle();
    EXPECT_TRUE(themeX.dark());
}

TEST(ThemeFollower, TheFirstThemeShowsAtOnceAndLaterChangesBlend)
{
    fake::ManualAnimationDriver animations;
    Scope scope;
    FakeSystemAppearance desktop;
    desktop.setPrefersDark(true);
    AppThemeX themeX;
    ThemeFollower follower(scope.container, desktop, themeX);
    EXPECT_TRUE(themeX.dark());
    EXPECT_EQ(themeX.pageBackground(), buildDarkTheme().pageBackground);

    desktop.setPrefersDark(false);
    animations.advanceBy(AppThemeX::transitionDuration / 2);
    EXPECT_NE(themeX.pageBackground(), buildDarkTheme().pageBackground);
    EXPECT_NE(themeX.pageBackground(), buildLightTheme().pageBackground);
    animations.advanceBy(AppThemeX::transitionDuration);
    EXPECT_EQ(themeX.pageBackground(), buildLightTheme().pageBackground);
}

}  // namespace
}  // namespace marvu
