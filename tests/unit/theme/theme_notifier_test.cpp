#include "fake/fake_system_appearance.h"
#include "fixtures/ui/memory_preferences_store.h"
#include "theme/app_theme_x.h"
#include "theme/theme_follower.h"
#include "theme/theme_notifier.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace marvu {
namespace {

void runQueuedCalls()
{
    QCoreApplication::processEvents();
}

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
        MemoryPreferencesStore preferences;
        if (row.stored)
            preferences.setString(ThemeNotifier::preferenceKey, *row.stored);
        const int writesBefore = preferences.writeCount();

        ThemeNotifier notifier(preferences);
        EXPECT_EQ(notifier.state(), ThemeMode::System) << "first frame, stored " << row.stored.value_or("none").toStdString();
        runQueuedCalls();
        EXPECT_EQ(notifier.state(), row.expected) << "stored " << row.stored.value_or("none").toStdString();
        EXPECT_EQ(preferences.writeCount(), writesBefore) << "the stored text is not rewritten";
    }
}

TEST(ThemeNotifier, SetThemeTakesEffectAtOnceAndIsStoredByName)
{
    MemoryPreferencesStore preferences;
    ThemeNotifier notifier(preferences);
    runQueuedCalls();

    std::vector<ThemeMode> announced;
    QObject::connect(&notifier, &ThemeNotifier::stateChanged, [&](ThemeMode mode) { announced.push_back(mode); });
    notifier.setTheme(ThemeMode::Dark);
    EXPECT_EQ(notifier.state(), ThemeMode::Dark);
    EXPECT_EQ(preferences.getString(ThemeNotifier::preferenceKey), QStringLiteral("dark"));
    notifier.setTheme(ThemeMode::System);
    EXPECT_EQ(preferences.getString(ThemeNotifier::preferenceKey), QStringLiteral("system"));
    EXPECT_EQ(announced, (std::vector<ThemeMode>{ThemeMode::Dark, ThemeMode::System}));
}

TEST(ThemeNotifier, TheStartupReadWinsOverAChoiceMadeBeforeItCompletes)
{
    MemoryPreferencesStore preferences;
    preferences.setString(ThemeNotifier::preferenceKey, QStringLiteral("dark"));
    ThemeNotifier notifier(preferences);
    notifier.setTheme(ThemeMode::Light);
    runQueuedCalls();
    EXPECT_EQ(notifier.state(), ThemeMode::Dark);
    EXPECT_EQ(preferences.getString(ThemeNotifier::preferenceKey), QStringLiteral("light"));
}

TEST(ThemeFollower, InstallsTheThemeOfTheModeAndFollowsTheDesktopOnlyForSystem)
{
    MemoryPreferencesStore preferences;
    ThemeNotifier notifier(preferences);
    FakeSystemAppearance desktop;
    AppThemeX themeX;
    ThemeFollower follower(notifier, desktop, themeX);
    runQueuedCalls();

    EXPECT_FALSE(themeX.dark());
    desktop.setPrefersDark(true);
    EXPECT_TRUE(themeX.dark());
    EXPECT_EQ(themeX.colors().surface, QColor(QRgb(0x131C2E)));

    notifier.setTheme(ThemeMode::Light);
    EXPECT_FALSE(themeX.dark());
    desktop.setPrefersDark(false);
    desktop.setPrefersDark(true);
    EXPECT_FALSE(themeX.dark());

    notifier.setTheme(ThemeMode::Dark);
    EXPECT_TRUE(themeX.dark());
}

}  // namespace
}  // namespace marvu
