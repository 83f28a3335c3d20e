/*
 * Tests the introduction screen and the main shell with its tabs and dots, through their models
 * alone. A shared fixture builds a provider container with scripted sign-in, a chosen language and
 * preferences held in memory, and hands the models a context with fake navigation, dialogs and
 * snackbar. Dropping the container while keeping the preferences plays an app restart. Provider
 * work that runs later is finished by flushMicrotasks(), so checks on loaded values come after it.
 */
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/ui/held_dialog_presenter.h"
#include "providers/auth_provider.h"
#include "providers/locale_notifier.h"
#include "providers/onboarding_provider.h"
#include "providers/preferences_store_provider.h"
#include "screens/onboarding/onboarding_screen_model.h"
#include "screens/screen_routes.h"
#include "screens/shell/main_shell_model.h"
#include "state/provider_container.h"
#include "support/run_task.h"
#include "unit/gate/gate_doubles.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

// Preferences whose writes report what the introduction's state was when they happened.
class WatchedPreferences final : public PreferencesStore {
public:
    std::optional<bool> getBool(const QString &key) const override { return m_values.getBool(key); }
    std::optional<qint64> getInt(const QString &key) const override { return m_values.getInt(key); }
    std::optional<double> getDouble(const QString &key) const override { return m_values.getDouble(key); }
    std::optional<QString> getString(const QString &key) const override { return m_values.getString(key); }
    std::optional<QStringList> getStringList(const QString &key) const override { return m_values.getStringList(key); }
    bool contains(const QString &key) const override { return m_values.contains(key); }
    // The callback runs before the value is stored, so it sees the app as it was at the moment of
    // the write. The other setters do not report, because the test that watches writes is about a
    // boolean.
    void setBool(const QString &key, bool value) override
    {
        if (onWrite)
            onWrite();
        m_values.setBool(key, value);
    }
    void setInt(const QString &key, qint64 value) override { m_values.setInt(key, value); }
    void setDouble(const QString &key, double value) override { m_values.setDouble(key, value); }
    void setString(const QString &key, const QString &value) override { m_values.setString(key, value); }
    void setStringList(const QString &key, const QStringList &value) override { m_values.setStringList(key, value); }
    void remove(const QString &key) override { m_values.remove(key); }

    std::function<void()> onWrite;

private:
    PreferenceValues m_values;
};

class ScreensTest : public ::testing::Test {
protected:
    // Built on first use, so a test can change m_language or the preferences beforehand; later
    // changes to m_language need m_container.reset() first. The next call then builds a new
    // container on the same store.
    ProviderContainer &scope()
    {
        if (!m_container) {
            m_container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
                preferencesStoreProvider.overrideWithValue(std::shared_ptr<PreferencesStore>(m_preferences)),
                systemLanguageProvider.overrideWithValue(m_language),
                authProvider.overrideWith([] { return std::make_unique<ScriptedAuthNotifier>(); }),
            });
        }
        return *m_container;
    }

    // The context holds plain pointers into the fixture. After m_container.reset() an old context
    // points at a container that is gone, so a screen started later needs a fresh one.
    ScreenContext context() { return {&scope(), &m_navigator, &m_dialogs, &m_snackbar}; }
    // The cast holds because scope() overrides authProvider with exactly this type; changing that
    // override means changing this line too.
    ScriptedAuthNotifier &auth() { return static_cast<ScriptedAuthNotifier &>(scope().notifier(authProvider)); }

    QString m_language = QStringLiteral("en");
    std::shared_ptr<WatchedPreferences> m_preferences = std::make_shared<WatchedPreferences>();
    FakeNavigator m_navigator;
    HeldDialogPresenter m_dialogs;
    FakeSnackbarHost m_snackbar;
    // Declared last so that it is destroyed first, while the store and the fakes are still there.
    std::unique_ptr<ProviderContainer> m_container;
};

TEST_F(ScreensTest, IntroductionIsUnknownUntilReadAndSeenBeforeTheSlowWrite)
{
    // This first read starts the load and has no answer yet; the value arrives with the flush.
    EXPECT_EQ(scope().read(onboardingProvider), std::nullopt);
    flushMicrotasks();
    EXPECT_EQ(scope().read(onboardingProvider), false) << "absent reads as not seen";

    std::optional<bool> stateDuringWrite;
    // Captures a local by reference, so no write may happen once the test body has ended. If the
    // store were written first, the state seen here would still be false.
    m_preferences->onWrite = [&] { stateDuringWrite = scope().read(onboardingProvider); };
    OnboardingScreenModel screen;
    screen.start(context());
    screen.finish();
    flushMicrotasks();
    EXPECT_EQ(stateDuringWrite, true) << "the gate may move on before the store is written";
    EXPECT_EQ(m_preferences->getBool("hasSeenOnboarding"), true);

    m_container.reset();
    // This read just makes the new container load the value; the result is checked after the
    // flush.
    scope().read(onboardingProvider);
    flushMicrotasks();
    EXPECT_EQ(scope().read(onboardingProvider), true) << "a restart does not show it again";
}

TEST_F(ScreensTest, IntroductionPanelsAndLastPage)
{
    const struct {
        const char *language;
        const char *firstTitle;
        const char *lastTitle;
    } rows[] = {{"en", "Blazing fast", "Free to start"}, {"zh", "极速连接", "免费上手"}};
    for (const auto &row : rows) {
        // The language is fixed when the container is built, so the old one must go before
        // m_language can take effect. The screen of the previous pass is already destroyed by
        // then, as it is local to the loop body.
        m_container.reset();
        m_language = QString::fromLatin1(row.language);
        OnboardingScreenModel screen;
        screen.start(context());
        flushMicrotasks();
        const QVariantList panels = screen.panels();
        // Stops the test here on a wrong count, since first() and last() below must not be called
        // on an empty list.
        ASSERT_EQ(panels.size(), 4);
        EXPECT_EQ(panels.first().toMap().value("title"), QString::fromUtf8(row.firstTitle));
        EXPECT_EQ(panels.last().toMap().value("title"), QString::fromUtf8(row.lastTitle));
        EXPECT_FALSE(screen.isLast());
        screen.setCurrentIndex(3);
        EXPECT_TRUE(screen.isLast());
        // Index 7 is past the four panels. The model must stay on 3, the last valid index, so the
        // view never asks for a panel that does not exist.
        screen.setCurrentIndex(7);
        EXPECT_EQ(screen.currentIndex(), 3);
    }
}

TEST_F(ScreensTest, ShellTabsNeedAnAccountBeyondHome)
{
    // The tabs are 0 for Home, 1 for Plans and 2 for Me. A guest who taps 1 or 2 stays on 0 and
    // gets the login screen; an account moves to the tab with nothing pushed.
    const struct {
        const char *name;
        AuthState state;
        int tapped;
        int index;
        bool loginPushed;
    } rows[] = {
        {"guest taps Me", AuthState(AuthStatus::guest), 2, 0, true},
        {"guest taps Plans", AuthState(AuthStatus::guest), 1, 0, true},
        {"signed in taps Plans", AuthState(AuthStatus::authenticated, User()), 1, 1, false},
        {"signed in taps Me", AuthState(AuthStatus::authenticated, User()), 2, 2, false},
        {"guest taps Home", AuthState(AuthStatus::guest), 0, 0, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture lives through all rows, so pages pushed by the row before have to be
        // cleared. The shell itself is new each time and starts on Home.
        m_navigator.stack.clear();
        auth().set(row.state);
        MainShellModel shell;
        shell.start(context());
        // Attached after start(), so it counts just the changes caused by the tap.
        QSignalSpy moved(&shell, &MainShellModel::currentIndexChanged);
        shell.tapTab(row.tapped);
        EXPECT_EQ(shell.currentIndex(), row.index);
        EXPECT_EQ(moved.size(), row.index == 0 ? 0 : 1) << "tapping the current tab changes nothing";
        // An assertion rather than an expectation, because first() below needs a page to be there.
        ASSERT_EQ(m_navigator.stack.size(), row.loginPushed ? 1 : 0);
        if (row.loginPushed) {
            EXPECT_EQ(m_navigator.stack.first().page, loginScreenRoute().page);
        }
    }
}

TEST_F(ScreensTest, ShellDotsFollowTheUnreadCounters)
{
    const struct {
        const char *name;
        // Replies are part of the total. The rows fit a Home dot for a total above zero and a Me
        // dot for anything left after the replies: 2 - 2 = 0 keeps Me off, 3 - 1 = 2 turns it on.
        std::optional<std::pair<qint64, qint64>> unread;  // notifications, of which ticket replies
        bool home;
        bool me;
    } rows[] = {
        {"no user", std::nullopt, false, false},
        {"two replies", std::pair<qint64, qint64>{2, 2}, true, false},
        {"other notices", std::pair<qint64, qint64>{3, 1}, true, true},
        {"nothing unread", std::pair<qint64, qint64>{0, 0}, false, false},
    };
    // One shell serves all rows, so the dots have to follow each change of sign-in state; the last
    // row shows that they also go out again.
    MainShellModel shell;
    shell.start(context());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.unread) {
            User account;
            account.unreadNotifications = row.unread->first;
            account.unreadTicketReplies = row.unread->second;
            auth().set(AuthState(AuthStatus::authenticated, account));
        } else {
            auth().set(AuthState(AuthStatus::guest));
        }
        EXPECT_EQ(shell.homeDot(), row.home);
        EXPECT_EQ(shell.meDot(), row.me);
    }
}

}  // namespace
