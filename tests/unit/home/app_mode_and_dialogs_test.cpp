/*
 * Tests the app mode screen's model and the two dialogs a node can bring up. The model is created
 * on first use, so each test first sets the account and preferences it should start with, then
 * changes a switch and looks at the store, the snackbar and the VPN double. The dialog tests call
 * the dialogs directly, close them with a choice and look at which page was pushed.
 */
#include "l10n/app_localizations.h"
#include "providers/app_mode_providers.h"
#include "screens/app_mode/app_mode_view_model.h"
#include "unit/home/home_screen_fixture.h"
#include "utils/spawn_detached.h"
#include "views/node_offer_dialogs.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class AppModeViewModelTest : public HomeScreenTest {
protected:
    // The first call starts the model and lets its loading finish; later calls return the same
    // one. Whatever the model should find at its start must be set before this.
    AppModeViewModel &appMode()
    {
        if (!m_screen) {
            m_screen = std::make_unique<AppModeViewModel>();
            m_screen->start(context());
            flushMicrotasks();
        }
        return *m_screen;
    }

    // Belongs to the derived fixture, so it is destroyed before the base members that its context
    // refers to.
    std::unique_ptr<AppModeViewModel> m_screen;
};

TEST_F(AppModeViewModelTest, AFreeUserIsOfferedThePlansAndNothingIsSaved)
{
    EXPECT_FALSE(appMode().member());
    // Without a membership the switch must not reach the store at all. The check is for the key
    // being absent, since a stored value of either kind would be a saved choice.
    appMode().setEnhancedBlock(false);
    EXPECT_FALSE(m_preferences->contains("app_mode_enhanced_block"));
    appMode().openPlans();
    EXPECT_EQ(pushedPages(), QStringList({"PlansScreen.qml"}));

    // Set while the model is already running, so this also shows that it follows the account. The
    // negative duration puts the end of the membership one second in the past.
    setAuth(signedIn(sampleUser("vip", -1s)));
    EXPECT_FALSE(appMode().member()) << "an expired member is not a paying one";
}

TEST_F(AppModeViewModelTest, AChangeWhileDisconnectedIsSavedQuietly)
{
    m_auth = signedIn(sampleUser("vip", 30 * 24h));
    EXPECT_TRUE(appMode().member());
    // Nothing has been stored yet, so this is the default: blocking starts switched on.
    EXPECT_TRUE(appMode().enhancedBlock());
    appMode().setEnhancedBlock(false);
    EXPECT_FALSE(appMode().enhancedBlock());
    EXPECT_EQ(m_preferences->getBool("app_mode_enhanced_block"), false);
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
    EXPECT_EQ(m_snackbar.clearAllCount, 0);
}

TEST_F(AppModeViewModelTest, AChangeWhileConnectedOffersOneReconnect)
{
    m_auth = signedIn(sampleUser("svip", 30 * 24h));
    // A connection still being made counts like a finished one, because it too was started with
    // the old setting. The switch goes off in the first pass and on again in the second.
    for (VpnStatus status : {VpnStatus::connected, VpnStatus::connecting}) {
        m_snackbar.shown.clear();
        setVpn(inStatus(status));
        appMode().setEnhancedBlock(!appMode().enhancedBlock());
        ASSERT_EQ(m_snackbar.shown.size(), 1);
        const SnackMessage &hint = m_snackbar.shown.first();
        EXPECT_EQ(hint.text, "Reconnect to apply the change.");
        EXPECT_EQ(hint.actionLabel, "Reconnect");
        EXPECT_TRUE(hint.persistent());
        EXPECT_EQ(hint.displayMs, 6000);
    }
    // One clear for each change, so a new hint replaces the one before and hints do not pile up.
    EXPECT_EQ(m_snackbar.clearAllCount, 2);
    EXPECT_EQ(m_vpn->modeReconnects, 0) << "nothing without the tap";
    // Only the second hint is left in the list. Two changes followed by one tap must give one
    // reconnect.
    m_snackbar.takeAction(0);
    flushMicrotasks();
    EXPECT_EQ(m_vpn->modeReconnects, 1);
}

TEST_F(AppModeViewModelTest, TheNotesNameThisPlatformAndSmartRouteStaysOff)
{
    // Stored before the model exists, so it starts with a saved "on" and must still show the
    // switch as off on this platform.
    m_preferences->setBool("app_mode_smart_route_cn", true);
    EXPECT_FALSE(appMode().smartRouteOn());
    EXPECT_TRUE(appMode().smartRouteNote().startsWith("Not available on Linux — Linux cannot exclude"));
    EXPECT_TRUE(appMode().footer().startsWith("Per-app split tunneling isn't available on Linux,"));
    // The model goes first because it was started on the old container. Both must be gone before
    // the language changes, as the next appMode() call builds them again in Chinese.
    m_screen.reset();
    m_container.reset();
    m_language = QStringLiteral("zh");
    EXPECT_TRUE(appMode().smartRouteNote().startsWith("Linux 暂不支持："));
    EXPECT_TRUE(appMode().footer().startsWith("Linux 暂不支持分应用代理"));
}

TEST_F(HomeScreenTest, NodeDialogsCloseFirstThenPushTheirPage)
{
    const auto english = lookupAppLocalizations(QStringLiteral("en"));
    const auto chinese = lookupAppLocalizations(QStringLiteral("zh"));
    // Both dialogs are run with the same three endings. An invalid QVariant is a dialog closed
    // without a choice, which must push nothing.
    const struct {
        bool freeBusy;
        QVariant choice;
        QStringList pages;
        const char *title;
    } rows[] = {
        {true, QStringLiteral("upgrade"), {"PlansScreen.qml"}, "免费节点繁忙"},
        {true, QStringLiteral("support"), {"HelpCenterScreen.qml"}, "免费节点繁忙"},
        {true, QVariant(), {}, "免费节点繁忙"},
        {false, QStringLiteral("upgrade"), {"PlansScreen.qml"}, "解锁此高级节点"},
        {false, QStringLiteral("support"), {"HelpCenterScreen.qml"}, "解锁此高级节点"},
        {false, QVariant(), {}, "解锁此高级节点"},
    };
    for (const auto &row : rows) {
        m_navigator.stack.clear();
        ScreenNodeDialogs dialogs(m_dialogs, m_navigator, *chinese);
        if (row.freeBusy)
            dialogs.showFreeBusy(fake::sampleNode("n", "n", "JP"));
        else
            dialogs.showPremiumLocked(fake::sampleNode("n", "n", "JP"));
        const QVariantMap shown = m_dialogs.requests.last().properties;
        EXPECT_EQ(shown.value("title").toString(), QString::fromUtf8(row.title));
        EXPECT_EQ(shown.value("supportLabel").toString(), "联系客服");
        EXPECT_EQ(shown.value("upgradeLabel").toString(), "立即升级");
        // While the dialog is open no page may be pushed; the choice takes effect after it has
        // closed and the waiting task has run on.
        EXPECT_TRUE(m_navigator.stack.isEmpty());
        m_dialogs.closeNext(row.choice);
        flushMicrotasks();
        EXPECT_EQ(pushedPages(), row.pages) << row.title << " " << row.choice.toString().toStdString();
    }
    // The dialog is requested before the task first waits, so its text can be read at once. Nobody
    // closes it, which is why the task is started detached and not awaited.
    spawnDetached(showFreeBusyDialog(m_dialogs, m_navigator, *english));
    EXPECT_EQ(m_dialogs.requests.last().properties.value("message").toString(),
              "Free nodes are at capacity right now. Upgrade to a membership to connect instantly via the premium "
              "high-speed network, or contact support.");
}

}  // namespace
