/*
 * Drives the home view model the way its screen would and checks both what it shows and what it
 * causes: connects, disconnects, dialogs, pushed pages, messages and stored preferences. home()
 * creates the model on first use in the scope of the shared fixture. Code that waits for a
 * dialog's answer is queued, so a test closes the dialog and then flushes before it looks at the
 * effect. Resetting m_home alone acts as leaving and reopening the screen with the same stores and
 * selection. Resetting m_container too makes the providers start again from the changed fields,
 * and the model goes first because it works on that scope.
 */
#include "providers/selected_server_notifier.h"
#include "screens/home/home_view_model.h"
#include "unit/home/home_screen_fixture.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

class HomeViewModelTest : public HomeScreenTest {
protected:
    // Fields such as m_auth or m_list must be set before the first call, since start() takes its
    // context from scope(), which builds the container. The flush lets work queued during the
    // start finish before a test reads the model.
    HomeViewModel &home()
    {
        if (!m_home) {
            m_home = std::make_unique<HomeViewModel>();
            m_home->start(context());
            flushMicrotasks();
        }
        return *m_home;
    }

    // Searches the current m_list, so it finds a node only while the list holds it. An unknown id
    // throws, which fails the test at once instead of passing an empty node on.
    Server node(const char *id) const
    {
        for (const Server &server : m_list.valueOr({})) {
            if (server.id == QLatin1String(id))
                return server;
        }
        throw std::logic_error("no such sample node");
    }

    // A trailing `*` marks a connect made as the fastest choice, so `jp-1*` and `jp-1` are
    // different results. It reads m_vpn without building the scope, so home() or another call that
    // builds it has to come first.
    QStringList connectedIds() const
    {
        QStringList ids;
        for (const auto &connect : m_vpn->connects)
            ids.append(connect.serverId + (connect.isFastest ? QStringLiteral("*") : QString()));
        return ids;
    }

    // A session that ends as the engine's disconnect leaves it.
    void endSession(int minutes, bool automatic = false)
    {
        // The connected state comes first so that there is a real change from connected to
        // disconnected; the length and the automatic flag travel in the disconnected state.
        setVpn(connectedTo(node("jp-1")));
        setVpn(VpnState::disconnected({}, minutes, automatic));
    }

    std::unique_ptr<HomeViewModel> m_home;
};

TEST_F(HomeViewModelTest, AQuotaFailureAddsNoSecondLineButOffersAnotherServer)
{
    for (const char *language : {"en", "zh"}) {
        m_language = QString::fromLatin1(language);
        // The language is handed over when the container is built, so a new language needs a new
        // container and, with it, a new model.
        m_home.reset();
        m_container.reset();
        home();
        setVpn(inStatus(VpnStatus::error, QStringLiteral("vpnErrorQuotaExceeded")));
        EXPECT_TRUE(home().showErrorBlock());
        // The translated key would repeat the status line word for word, so this line stays empty.
        // The block is shown all the same, as it carries the recovery action.
        EXPECT_EQ(home().errorText(), QString());
        EXPECT_EQ(home().statusText(), m_language == "en" ? "Connection failed" : "连接失败");
        EXPECT_EQ(home().recoveryKind(), "another");
        EXPECT_EQ(home().recoveryLabel(), m_language == "en" ? "Try another server" : "换一个节点");
        EXPECT_FALSE(home().showSwitchToGlobal()) << "smart route never takes effect here";

        setVpn(inStatus(VpnStatus::error, QStringLiteral("vpnErrorFoo")));
        EXPECT_EQ(home().errorText(), "vpnErrorFoo");
        setVpn(inStatus(VpnStatus::error));
        EXPECT_FALSE(home().showErrorBlock()) << "no key, no block";
    }
}

TEST_F(HomeViewModelTest, ConnectPicksTheBestNodeWithoutLatenciesAsTheFastestChoice)
{
    home().pressConnect();
    EXPECT_EQ(connectedIds(), QStringList({"jp-1*"}));

    select(QStringLiteral("sg-1"));
    // The recording engine notes the first connect but leaves the state disconnected, so this
    // press connects again instead of asking whether to disconnect.
    home().pressConnect();
    EXPECT_EQ(connectedIds(), QStringList({"jp-1*", "sg-1"})) << "a selected node is not the fastest choice";
}

TEST_F(HomeViewModelTest, ConnectWithoutAUsableNodeSaysWhy)
{
    select(QStringLiteral("hk-1"));
    home().pressConnect();
    EXPECT_EQ(m_snackbar.texts(), QStringList({"No servers available"})) << "a locked selection is not replaced";

    // Both nodes are fetched before m_list is replaced, because node() searches that list. With
    // nothing but locked nodes in it the message speaks of the membership; a locked selection
    // among usable nodes, and an empty list, get the general one.
    QList<Server> locked = {node("hk-1"), node("tw-1")};
    m_list = AsyncValue<ServerList>::data(locked);
    m_home.reset();
    m_container.reset();
    select(QStringLiteral("hk-1"));
    home().pressConnect();
    EXPECT_EQ(m_snackbar.texts().last(), "Your membership has no available nodes right now. Please contact support.");

    m_list = AsyncValue<ServerList>::data({});
    m_home.reset();
    m_container.reset();
    home().pressConnect();
    EXPECT_EQ(m_snackbar.texts().last(), "No servers available");
    EXPECT_TRUE(m_vpn->connects.isEmpty());
    EXPECT_FALSE(m_snackbar.shown.last().persistent());
}

TEST_F(HomeViewModelTest, ABusyFreeNodeOpensItsDialogThatClosesThenPushesThePlans)
{
    select(QStringLiteral("us-1"));
    home().pressConnect();
    // An assertion that stops the test, because the next line takes first(), which must not be
    // called on an empty list.
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests.first().properties.value("title").toString(), "Free nodes are busy");
    EXPECT_TRUE(m_navigator.stack.isEmpty()) << "nothing is pushed while the dialog is open";
    m_dialogs.closeNext(QStringLiteral("upgrade"));
    // The flush resumes the code that waits for the answer, and the page is pushed there.
    flushMicrotasks();
    EXPECT_EQ(pushedPages(), QStringList({"PlansScreen.qml"}));
    EXPECT_TRUE(m_vpn->connects.isEmpty());
}

TEST_F(HomeViewModelTest, AGuestGetsTheSignInScreenForAccountActionsOnly)
{
    m_auth = AuthState(AuthStatus::guest);
    HomeViewModel &screen = home();
    const struct {
        std::function<void()> action;
        const char *page;
    } rows[] = {
        {[&] { screen.pressConnect(); }, "LoginScreen.qml"},
        {[&] { screen.openServerList(); }, "LoginScreen.qml"},
        {[&] { screen.openWorldMap(); }, "LoginScreen.qml"},
        {[&] { screen.openInvite(); }, "LoginScreen.qml"},
        {[&] { screen.openAnnouncements(); }, "LoginScreen.qml"},
        {[&] { screen.tapMapDot(QStringLiteral("jp-1")); }, "LoginScreen.qml"},
        {[&] { screen.openSupport(); }, "HelpCenterScreen.qml"},
        {[&] { screen.openAppMode(); }, "AppModeScreen.qml"},
    };
    for (const auto &row : rows) {
        // Emptied for each row, so the check sees just the page that this action pushed.
        m_navigator.stack.clear();
        row.action();
        EXPECT_EQ(pushedPages(), QStringList({QString::fromLatin1(row.page)})) << row.page;
    }
    EXPECT_TRUE(m_vpn->connects.isEmpty());

    // The same model is used after signing in: the sign-in state is looked at when an action runs,
    // not once at the start.
    setAuth(signedIn(sampleUser("user")));
    m_navigator.stack.clear();
    screen.openServerList();
    screen.openWorldMap();
    screen.openInvite();
    EXPECT_EQ(pushedPages(), QStringList({"ServerListScreen.qml", "WorldMapScreen.qml", "ReferralScreen.qml"}));
}

TEST_F(HomeViewModelTest, DisconnectOnlyAfterConfirmingAndNothingWhileConnecting)
{
    setVpn(connectedTo(node("jp-1")));
    EXPECT_EQ(home().connectBar(), "connected");
    home().pressConnect();
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests.last().properties.value("message").toString(),
              "Are you sure you want to disconnect from the VPN?");
    // An empty answer means the dialog was dismissed and must not count as a yes.
    m_dialogs.closeNext(QVariant());  // a tap outside
    flushMicrotasks();
    EXPECT_TRUE(m_vpn->disconnects.isEmpty());

    home().pressConnect();
    m_dialogs.closeNext(true);
    flushMicrotasks();
    ASSERT_EQ(m_vpn->disconnects.size(), 1);
    EXPECT_EQ(m_vpn->disconnects.first(), DisconnectReason::user);

    setVpn(inStatus(VpnStatus::connecting));
    EXPECT_EQ(home().connectBar(), "connecting");
    home().pressConnect();
    // Both requests date from the connected state, so the press while connecting opened no third
    // dialog.
    EXPECT_EQ(m_dialogs.requests.size(), 2);
    EXPECT_TRUE(m_vpn->connects.isEmpty());
}

TEST_F(HomeViewModelTest, TryAnotherServerSkipsTriedAndSelectedNodes)
{
    select(QStringLiteral("jp-1"));
    vpn().lastTried = {QStringLiteral("jp-2"), QStringLiteral("sg-1")};
    // jp-1 drops out as the selection, jp-2 and sg-1 as tried, us-1 as busy, de-1 as offline and
    // hk-1 as locked, which brings the choice down to xx-1.
    home().tryAnotherServer();
    EXPECT_EQ(connectedIds(), QStringList({"xx-1*"})) << "busy, offline and locked nodes are no candidates";
    EXPECT_EQ(scope().read(selectedServerProvider), nullptr) << "the selection gives way to the fastest choice";

    // The right-hand side is evaluated first, so node() still searches the old list. None of the
    // three can be used: jp-1 is selected, jp-2 is set as tried below, and hk-1 is locked.
    m_list = AsyncValue<ServerList>::data({node("jp-1"), node("jp-2"), node("hk-1")});
    m_home.reset();
    m_container.reset();
    // The selection and the tried nodes belonged to the old container, so both are set again.
    select(QStringLiteral("jp-1"));
    vpn().lastTried = {QStringLiteral("jp-2")};
    home().tryAnotherServer();
    EXPECT_EQ(m_snackbar.texts().last(), "No servers available");
    ASSERT_NE(scope().read(selectedServerProvider), nullptr);
    EXPECT_EQ(scope().read(selectedServerProvider)->id, "jp-1") << "the selection stays";
    EXPECT_TRUE(m_vpn->connects.isEmpty());
}

TEST_F(HomeViewModelTest, TheClockRunsOnlyWhileResumedAndCatchesUpOnReturn)
{
    // Two seconds short of an hour, so that two ticks carry from the seconds through the minutes
    // into the hours.
    setVpn(connectedTo(node("jp-1"), 59min + 58s));
    EXPECT_EQ(home().elapsedText(), "00 : 59 : 58");
    m_timers->advance(1s);
    EXPECT_EQ(home().elapsedText(), "00 : 59 : 59");
    m_timers->advance(1s);
    EXPECT_EQ(home().elapsedText(), "01 : 00 : 00");

    // Inactive is enough to stop the clock; it does not wait for paused.
    m_lifecycle->set(AppLifecycleState::inactive);
    EXPECT_FALSE(home().clockRunning());
    m_timers->advance(10s);
    EXPECT_EQ(home().elapsedText(), "01 : 00 : 00") << "frozen while not resumed";
    m_lifecycle->set(AppLifecycleState::paused);
    m_timers->advance(10s);
    EXPECT_EQ(home().elapsedText(), "01 : 00 : 00");

    m_lifecycle->set(AppLifecycleState::resumed);
    EXPECT_TRUE(home().clockRunning());
    // Two spans of 10 s went by without a tick, and 01 : 00 : 00 plus 20 s is shown. The value
    // comes from the start time and the current time, not from counting ticks, so a stopped timer
    // loses nothing.
    EXPECT_EQ(home().elapsedText(), "01 : 00 : 20") << "the right value at once";
    EXPECT_EQ(m_timers->activeTimers(), 1) << "one clock, however often resumed";
    m_lifecycle->set(AppLifecycleState::resumed);
    EXPECT_EQ(m_timers->activeTimers(), 1);

    setVpn(VpnState());
    EXPECT_EQ(home().elapsedText(), "00 : 00 : 00");
    // Once the model is gone no timer may remain, or it could fire into a destroyed object.
    m_home.reset();
    EXPECT_EQ(m_timers->activeTimers(), 0);
}

TEST_F(HomeViewModelTest, SpeedsAndSupportDot)
{
    EXPECT_EQ(home().downloadText(), "—");
    // The upload rate comes first: 1536 / 1024 is the 1.5 KB/s of the upload text, and 3145728 /
    // 1048576 the 3.00 MB/s of the download text.
    setVpn(connectedTo(node("jp-1")).withRates(1536, 3145728));
    EXPECT_EQ(home().downloadText(), "3.00 MB/s");
    EXPECT_EQ(home().uploadText(), "1.5 KB/s");
    EXPECT_FALSE(home().supportDot());
    User user = sampleUser("user");
    user.unreadTicketReplies = 1;
    setAuth(signedIn(user));
    EXPECT_TRUE(home().supportDot());
    EXPECT_EQ(home().modeText(), "Global proxy");
}

TEST_F(HomeViewModelTest, TheSoonBannerStaysClosedForThatExpiryOnly)
{
    m_auth = signedIn(sampleUser("vip", 2 * 24h + 23h));
    EXPECT_EQ(home().bannerKind(), "soon");
    EXPECT_EQ(home().bannerText(), "Membership ends in 3 days — renew to stay connected");
    EXPECT_EQ(home().bannerActionLabel(), "Renew");
    home().bannerAction();
    EXPECT_EQ(pushedPages(), QStringList({"PlansScreen.qml"}));

    home().closeBanner();
    EXPECT_EQ(home().bannerKind(), "");
    // What is stored is the expiry itself, here 2026-01-03 23:00 UTC, and not a plain yes. The
    // dismissal thus ends by itself as soon as the account has another expiry.
    EXPECT_EQ(m_preferences->getString("expiryBannerDismissed"),
              IsoTime::utc(fixedNow() + 2 * 24h + 23h).toIsoString());

    // A new home screen remembers; a renewal that is still far off shows nothing, one that comes
    // near shows the banner again.
    m_home.reset();
    EXPECT_EQ(home().bannerKind(), "");
    setAuth(signedIn(sampleUser("vip", 40 * 24h)));
    EXPECT_EQ(home().bannerKind(), "");
    setAuth(signedIn(sampleUser("vip", 24h)));
    EXPECT_EQ(home().bannerKind(), "soon");

    setAuth(signedIn(sampleUser("vip", -1h)));
    EXPECT_EQ(home().bannerKind(), "expired");
    EXPECT_EQ(home().bannerText(), "Your membership has expired — renew to restore all nodes");

    setAuth(AuthState(AuthStatus::guest));
    EXPECT_EQ(home().bannerKind(), "");
}

TEST_F(HomeViewModelTest, TheThrottleBannerClosesForThisScreenOnlyAndNeverShowsForFraud)
{
    User degraded = sampleUser("user");
    degraded.degraded = true;
    m_language = QStringLiteral("zh");
    m_auth = signedIn(degraded);
    EXPECT_EQ(home().bannerKind(), "degraded");
    EXPECT_EQ(home().bannerText(), "当前为低速节点 — 升级会员立享高速");
    EXPECT_EQ(home().bannerActionLabel(), "升级");
    home().closeBanner();
    EXPECT_EQ(home().bannerKind(), "");
    // This banner's dismissal lives in the model alone, so a new model starts without it.
    EXPECT_FALSE(m_preferences->contains("expiryBannerDismissed"));
    m_home.reset();
    EXPECT_EQ(home().bannerKind(), "degraded") << "back on a new home screen";

    // The banner is visible again just before this change, so its absence below comes from the
    // reason and not from the earlier close.
    degraded.degradeReason = QStringLiteral("FRAUD");
    setAuth(signedIn(degraded));
    EXPECT_EQ(home().bannerKind(), "");
}

TEST_F(HomeViewModelTest, TheRatingPromptComesOnceAfterTheThirdCountedSession)
{
    // The model has to be running before the first session ends, so that it sees the change of
    // state.
    home();
    // The count goes to 1 with these 5 minutes, stays there through the short and the automatic
    // session, reaches 2 with the next 5 minutes and 3 with the 6 minutes, where the prompt
    // appears.
    endSession(5);
    endSession(4);
    endSession(30, true);
    EXPECT_EQ(m_preferences->getInt("rating_nudge_sessions"), 1) << "short and automatic sessions do not count";
    EXPECT_EQ(m_preferences->getBool("battery_has_completed_session"), true);
    endSession(5);
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
    endSession(6);
    ASSERT_EQ(m_snackbar.shown.size(), 1);
    const SnackMessage &prompt = m_snackbar.shown.first();
    EXPECT_EQ(prompt.text, "Enjoying Kestavon VPN? Please rate us");
    EXPECT_EQ(prompt.actionLabel, "Rate");
    EXPECT_TRUE(prompt.persistent());
    EXPECT_EQ(prompt.displayMs, 6000);
    EXPECT_EQ(m_snackbar.clearAllCount, 1) << "other messages make way first";
    EXPECT_EQ(m_preferences->getInt("rating_nudge_prompted_version"), 8);
    // Stored in milliseconds since the epoch from the manual clock, which gives 1767225600000
    // here.
    EXPECT_EQ(m_preferences->getInt("rating_nudge_last_prompt_ms"),
              std::chrono::duration_cast<std::chrono::milliseconds>(fixedNow().time_since_epoch()).count());
    m_snackbar.takeAction(0);
    EXPECT_EQ(pushedPages(), QStringList({"FeedbackScreen.qml"}));

    // More than a year passes, so it is the stored version and not a waiting time that holds the
    // prompt back.
    m_clock.advance(std::chrono::hours(24 * 400));
    endSession(10);
    EXPECT_EQ(m_snackbar.shown.size(), 1) << "never twice for one version";
}

TEST_F(HomeViewModelTest, AGuestIsNeverPromptedAndNothingIsMarked)
{
    m_auth = AuthState(AuthStatus::guest);
    // The count already stands at three, which leaves being signed out as the reason that no
    // prompt appears.
    m_preferences->setInt("rating_nudge_sessions", 3);
    home();
    endSession(5);
    EXPECT_TRUE(m_snackbar.shown.isEmpty());
    // A mark set here would use up the prompt before the user ever saw it, and the session after
    // signing in could not show it.
    EXPECT_FALSE(m_preferences->contains("rating_nudge_prompted_version"));

    setAuth(signedIn(sampleUser("user")));
    endSession(5);
    EXPECT_EQ(m_snackbar.shown.size(), 1) << "the first counted session after signing in";
}

TEST_F(HomeViewModelTest, AMapDotConnectsThroughTheNodeChoice)
{
    // A dot names its node, so the connect does not carry the mark of the fastest choice.
    home().tapMapDot(QStringLiteral("sg-1"));
    EXPECT_EQ(connectedIds(), QStringList({"sg-1"}));
    // From the map a locked node opens the unlock dialog, whereas pressing connect with the same
    // node selected only shows a message.
    home().tapMapDot(QStringLiteral("hk-1"));
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests.first().properties.value("title").toString(), "Unlock this premium node");
}

}  // namespace
