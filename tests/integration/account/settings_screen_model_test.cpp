/*
 * Checks the settings page's view model both ways: stored choices must reach it, and taps must
 * reach the preference store. The stored values arrive only after the model is opened, so the
 * tests that tap let that read finish first; a tap itself shows at once.
 */
#include "integration/account/account_screen_fixture.h"
#include "providers/theme_notifier.h"
#include "screens/settings/settings_screen_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

using SettingsTest = AccountScreenTest;

TEST_F(SettingsTest, TheChoicesFollowTheStoredLanguageAndTheme)
{
    m_preferences->setString(LocaleNotifier::preferenceKey, QStringLiteral("zh"));
    m_preferences->setString(ThemeNotifier::preferenceKey, QStringLiteral("dark"));
    const auto model = open<SettingsScreenModel>();
    ASSERT_TRUE(eventually([&] { return model->chineseSelected() && model->themeMode() == "dark"; }));
    EXPECT_FALSE(model->englishSelected());
}

TEST_F(SettingsTest, ALanguageTapSwitchesThePageAtOnceAndIsStored)
{
    const auto model = open<SettingsScreenModel>();
    ASSERT_TRUE(eventually([&] { return model->englishSelected(); }));
    // Set up after the start-up read has settled, so that the signals it sees come from the tap.
    QSignalSpy redrawn(model.get(), &SettingsScreenModel::changed);

    model->chooseLanguage("zh");
    EXPECT_TRUE(model->chineseSelected());
    EXPECT_TRUE(model->isChinese());
    EXPECT_FALSE(redrawn.isEmpty());
    EXPECT_EQ(m_preferences->getString(LocaleNotifier::preferenceKey), "zh");
    model->chooseLanguage("en");
    EXPECT_TRUE(model->englishSelected());
    EXPECT_FALSE(model->isChinese());
}

TEST_F(SettingsTest, TappingTheChosenThemeSetsItAgain)
{
    const auto model = open<SettingsScreenModel>();
    flushMicrotasks();
    EXPECT_EQ(model->themeMode(), "system");
    const int writes = m_preferences->writeCount();

    // "system" is already in effect as the default; choosing it must still write once, even though
    // the shown theme does not change.
    model->chooseTheme("system");
    EXPECT_EQ(m_preferences->writeCount(), writes + 1);
    EXPECT_EQ(m_preferences->getString(ThemeNotifier::preferenceKey), "system");
    model->chooseTheme("light");
    EXPECT_EQ(model->themeMode(), "light");
    EXPECT_EQ(scope().read(themeProvider), ThemeMode::Light);
}

}  // namespace
