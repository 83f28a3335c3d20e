/*
 * Drives the home screen and the pages it opens in a real window, with clicks, keys and states set
 * by hand, and checks the texts, the pages pushed and the calls the VPN notifier received. The
 * recording notifier makes no connection, so a test clicks to see what is asked for and calls
 * setVpn to play the engine's reply. Clock and timers are virtual and move through m_timers, while
 * page transitions and dialog entrances run in real time. That is why most checks poll with
 * eventually or follow a short wait. m_pushes collects the page requests from before the first
 * page is shown, and tests clear it when earlier ones would get in the way.
 */
#include "fixtures/home/fixed_server_list_notifier.h"
#include "fixtures/home/recording_vpn_notifier.h"
#include "fixtures/home/sample_nodes.h"
#include "fixtures/home/settable_auth_notifier.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/ui/accessible_tree.h"
#include "fixtures/ui/qml_test_window.h"
#include "providers/announcement_providers.h"
#include "providers/auth_provider.h"
#include "providers/favorites_notifier.h"
#include "providers/latency_providers.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/server_list_providers.h"
#include "providers/timing_providers.h"
#include "providers/vpn_provider.h"
#include "screens/screen_routes.h"
#include "state/root_scope.h"
#include "support/run_task.h"
#include "unit/home/home_screen_fixture.h"
#include "utils/clock.h"
#include "views/app_hosts.h"

#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// Puts one title in both languages, so the text shown does not depend on the language chosen.
Announcement announcement(const char *id, const char *title)
{
    Announcement item;
    item.id = QString::fromLatin1(id);
    item.titleZh = QString::fromLatin1(title);
    item.titleEn = QString::fromLatin1(title);
    return item;
}

// The root view's page stack, dialog host and snack bar in a real window, showing the home
// screen, over a recording engine, fixed nodes, virtual time and a hand-driven lifecycle.
class HomeWindow : public testing::Test {
protected:
    // The clock is replaced first and the scope built next, because the screen reads both as soon
    // as it is shown.
    void SetUp() override
    {
        Clock::override(&m_clock);
        m_root = std::make_unique<RootScope>(std::vector<ProviderOverride>{
            vpnProvider.overrideWith([this] {
                auto vpn = std::make_unique<RecordingVpnNotifier>();
                // The scope owns the notifier; this plain pointer lets tests set states and read
                // the recorded calls, and is valid only as long as the scope lives.
                m_vpn = vpn.get();
                return vpn;
            }),
            authProvider.overrideWith([this] { return std::make_unique<SettableAuthNotifier>(m_auth); }),
            serverListProvider.overrideWith([this] {
                return std::make_unique<FixedServerListNotifier>(AsyncValue<ServerList>::data(m_nodes));
            }),
            latenciesProvider.overrideWith([](Ref) -> QCoro::Task<LatencyMap> { co_return LatencyMap(); }),
            announcementsProvider.overrideWith([](Ref) -> QCoro::Task<QList<Announcement>> {
                co_return QList<Announcement>{announcement("a-1", "Maintenance tonight")};
            }),
            preferencesStoreProvider.overrideWithValue(std::make_shared<InMemoryPreferencesStore>()),
            secureStoreProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()),
            systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
            timerSourceProvider.overrideWithValue(m_timers),
            appLifecycleProvider.overrideWithValue(m_lifecycle),
        });
        // The factory above fills m_vpn when it runs, so the provider is read once here; otherwise
        // a test could use m_vpn while it is still null.
        RootScope::current().read(vpnProvider);
        // The spy is attached before the home screen is shown, so no page request can slip past
        // it.
        m_pushes = std::make_unique<QSignalSpy>(AppHosts::of(&m_ui.engine())->navigator(), &QmlNavigator::pushRequested);
        ASSERT_TRUE(m_ui.show({"HomeScreen {}", QSize(480, 860), true, true}));
        ASSERT_TRUE(eventually([&] { return m_ui.findShown("connectBar") != nullptr; }));
    }

    // Order matters: the QML goes first because it uses the scope, then the scope, and the clock
    // override last, as it points to a member of this fixture that is about to be destroyed.
    void TearDown() override
    {
        m_ui.close();
        m_root.reset();
        Clock::override(nullptr);
    }

    // Waits until the item is shown, since many appear only after a state change or a transition.
    // A failed assertion here returns from this helper, not from the test that called it.
    void click(const char *name)
    {
        QQuickItem *item = nullptr;
        ASSERT_TRUE(eventually([&] { return (item = m_ui.findShown(name)) != nullptr; })) << name;
        m_ui.click(item);
    }

    // Reduces each request to the file name of its page, the first argument of the signal, so a
    // push of LoginScreen.qml reads as just that. The list runs from the last clear(), oldest
    // first.
    QStringList pushedPages() const
    {
        QStringList pages;
        for (const QList<QVariant> &push : *m_pushes)
            pages.append(push.first().toUrl().fileName());
        return pages;
    }

    bool popupOpen() const
    {
        // Qt Quick Controls draws each popup in an item of the private class QQuickPopupItem;
        // matching it by class name needs no private header. Closed popups may keep their item,
        // hence the test of visible.
        for (QObject *child : m_ui.scene()->findChildren<QObject *>()) {
            if (child->inherits("QQuickPopupItem") && child->property("visible").toBool())
                return true;
        }
        return false;
    }

    void setVpn(const VpnState &state) { m_vpn->setState(state); }

    // The server list, opened from the node card, with its rows laid out.
    void openServerList()
    {
        click("serverCard");
        // Depth 2 alone is not enough: during the transition the rows are still moving and a click
        // could miss them. The fastest tile marks the list as laid out.
        ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy() && m_ui.findShown("fastestTile"); }));
    }

    // Expects exactly one page above home. It lets the push finish before popping, and the pop
    // finish before returning, so that the next click meets a home screen at rest.
    void backToHome()
    {
        ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy(); }));
        AppHosts::of(&m_ui.engine())->navigator()->pop();
        ASSERT_TRUE(eventually([&] { return m_ui.depth() == 1 && !m_ui.stackBusy(); }));
    }

    QStringList favorites() const { return RootScope::current().read(favoritesProvider); }

    // Declared before the timers, which take its address while the fixture is being built; the two
    // therefore share one time.
    ManualClock m_clock{fixedNow()};
    std::shared_ptr<VirtualTimerSource> m_timers = std::make_shared<VirtualTimerSource>(&m_clock);
    std::shared_ptr<FakeAppLifecycle> m_lifecycle = std::make_shared<FakeAppLifecycle>();
    AuthState m_auth = signedIn(sampleUser("user", 0h));
    QList<Server> m_nodes = sampleNodes();
    RecordingVpnNotifier *m_vpn = nullptr;
    std::unique_ptr<RootScope> m_root;
    QmlTestWindow m_ui;
    // Declared after m_ui, so the spy is destroyed before the window and engine whose navigator it
    // watches.
    std::unique_ptr<QSignalSpy> m_pushes;
};

TEST_F(HomeWindow, ConnectThenConnectedWithSpeedsAndATickingClock)
{
    EXPECT_EQ(m_ui.textOf("statusText"), "You are not connected");
    click("connectButton");
    ASSERT_EQ(m_vpn->connects.size(), 1);
    // No node was picked beforehand, so the connect goes to the default one, jp-1.
    EXPECT_EQ(m_vpn->connects.first().serverId, "jp-1");

    // The rates are given as upload, then download, in bytes per second: 2048 / 1024 is "2.0 KB/s"
    // up and 1536 / 1024 is "1.5 KB/s" down. The 65 s become 00 : 01 : 05.
    setVpn(connectedTo(m_nodes.first(), 65s).withRates(2048, 1536));
    EXPECT_TRUE(eventually([&] { return m_ui.textOf("statusText") == "You are connected"; }));
    EXPECT_EQ(m_ui.textOf("statsDownValue"), "1.5 KB/s");
    EXPECT_EQ(m_ui.textOf("statsUpValue"), "2.0 KB/s");
    EXPECT_EQ(m_ui.textOf("cardTitle"), "Tokyo 1");
    EXPECT_EQ(m_ui.textOf("elapsedText"), "00 : 01 : 05");
    // Moves the virtual time by one second, which takes the clock from 65 s to 66 s without a real
    // wait.
    m_timers->advance(1s);
    EXPECT_TRUE(eventually([&] { return m_ui.textOf("elapsedText") == "00 : 01 : 06"; }));
    ASSERT_TRUE(m_ui.findShown("disconnectButton"));
    EXPECT_EQ(m_ui.findShown("connectButton"), nullptr);
}

// The state the connection engine leaves behind when a connection ends, by the transition's reason.
TEST_F(HomeWindow, AConnectionThatEndedByItselfSaysWhyUnderTheStatus)
{
    struct Row {
        const char *name;
        std::optional<QString> reason;
        const char *ended;
    };
    // The row with a text stands first on purpose: the two after it expect none, so they also
    // prove that the old text goes away.
    const std::vector<Row> rows = {
        {"the tunnel process died", QStringLiteral("tun2socks_exit"),
         "The connection ended: the tunnel process stopped unexpectedly."},
        {"the user disconnected", std::nullopt, ""},
        {"an automatic reconnect's pause", QStringLiteral("auto_reconnect"), ""},
    };
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const VpnState connected = connectedTo(m_nodes.first(), 65s);
        // The transition to disconnected is recorded on a connected state first, because the
        // reason lives in the transitions; the final state is then built from that list alone.
        setVpn(VpnState::disconnected(connected.withTransition(VpnStatus::disconnected, row.reason, at).transitions(), 1,
                                      false));
        EXPECT_TRUE(eventually([&] { return m_ui.textOf("statusText") == "You are not connected"; }));
        const QString ended = QString::fromUtf8(row.ended);
        // A line that is not shown counts as an empty text, so one comparison covers the rows with
        // a reason to tell and those without.
        EXPECT_TRUE(eventually([&] { return (m_ui.findShown("endedText") ? m_ui.textOf("endedText") : QString()) == ended; }))
            << m_ui.textOf("endedText").toStdString();
    }

    // The last row above left no text, so a state with one is set again before a new connect is
    // tried.
    const VpnState ended = VpnState::disconnected(
        connectedTo(m_nodes.first(), 65s).withTransition(VpnStatus::disconnected, QStringLiteral("tun2socks_exit"), at).transitions(),
        1, false);
    setVpn(ended);
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("endedText") != nullptr; }));
    click("connectButton");
    // The click is only recorded; the test moves the state to connecting itself, as the engine
    // would.
    setVpn(ended.withTransition(VpnStatus::connecting, std::nullopt, at));
    EXPECT_TRUE(eventually([&] { return m_ui.findShown("endedText") == nullptr; })) << "a new connect clears it";
}

// Under another tab, the clock and the speeds of a connection change on; each change drawn would be
// a frame of the whole window that nobody sees.
TEST_F(HomeWindow, AHiddenHomeDrawsNoFrameAndCatchesUpWhenShownAgain)
{
    setVpn(connectedTo(m_nodes.first(), 65s).withRates(2048, 1536));
    ASSERT_TRUE(eventually([&] { return m_ui.textOf("elapsedText") == "00 : 01 : 05"; }));
    QQuickItem *home = m_ui.currentPage();
    home->setVisible(false);
    // Hiding the page may itself cause a frame or two; these have to pass before the counting
    // starts.
    QTest::qWait(300);
    int frames = 0;
    // frameSwapped can come from the render thread. With the window as context object the counter
    // is raised in the window's own thread, the one that reads it.
    QObject::connect(&m_ui.window(), &QQuickWindow::frameSwapped, &m_ui.window(), [&] { ++frames; });
    // Each round changes the elapsed time and the upload rate, and leaves 200 ms of real time in
    // which a frame would be drawn if the hidden page still followed them.
    for (int second = 1; second <= 3; ++second) {
        m_timers->advance(1s);
        setVpn(connectedTo(m_nodes.first(), 65s).withRates(4096 * second, 1024));
        QTest::qWait(200);
    }
    EXPECT_EQ(frames, 0);

    home->setVisible(true);
    // Three seconds passed while hidden, so 65 s + 3 s gives 00 : 01 : 08, and the last upload
    // rate, 4096 * 3 = 12288 bytes, gives 12.0 KB/s.
    EXPECT_TRUE(eventually([&] { return m_ui.textOf("elapsedText") == "00 : 01 : 08"; }));
    EXPECT_EQ(m_ui.textOf("statsUpValue"), "12.0 KB/s");
}

TEST_F(HomeWindow, AnOutsideClickClosesTheDisconnectQuestionAndNothingMore)
{
    setVpn(inStatus(VpnStatus::connected));
    click("disconnectButton");
    ASSERT_TRUE(eventually([&] { return popupOpen(); }));
    QTest::qWait(300);  // past the dialog's entrance
    // A point near the bottom left corner of the 480 x 860 window, away from the dialog.
    QTest::mouseClick(&m_ui.window(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 840));
    EXPECT_TRUE(eventually([&] { return !popupOpen(); }));
    // Time for a click that passed through the closing dialog to show its effect; the three checks
    // below then prove that it did nothing else.
    QTest::qWait(200);
    EXPECT_TRUE(m_vpn->disconnects.isEmpty());
    EXPECT_TRUE(m_pushes->isEmpty());
    EXPECT_EQ(m_ui.depth(), 1);
}

TEST_F(HomeWindow, AGuestIsSentToSignInExceptForSupportAndTheModeChip)
{
    // The screen is already up as a signed-in user, so this also tests that its buttons follow a
    // change of the sign-in state.
    static_cast<SettableAuthNotifier &>(RootScope::current().notifier(authProvider)).setState(AuthState(AuthStatus::guest));
    // For each of these a guest gets one push, the sign-in page, and no second page behind it. The
    // list is cleared per round so that the comparison sees that click alone.
    for (const char *name : {"connectButton", "serverCard", "fullScreenMapButton", "inviteButton", "announcementChip"}) {
        m_pushes->clear();
        click(name);
        EXPECT_EQ(pushedPages(), QStringList({"LoginScreen.qml"})) << name;
        backToHome();
    }
    // Both pushes are gathered in one list, so the comparison covers their order as well: help
    // first, then the mode page.
    m_pushes->clear();
    click("supportButton");
    backToHome();
    click("modeChip");
    EXPECT_EQ(pushedPages(), QStringList({"HelpCenterScreen.qml", "AppModeScreen.qml"}));
    EXPECT_TRUE(m_vpn->connects.isEmpty());
}

TEST_F(HomeWindow, TheAnnouncementChipShowsItsTitleAndOpensTheAnnouncements)
{
    ASSERT_TRUE(eventually([&] { return m_ui.textOf("announcementChipTitle") == "Maintenance tonight"; }));
    QQuickItem *chip = m_ui.findShown("announcementChip");
    ASSERT_TRUE(chip);
    // The upper bound is the pill's limit, the lower one rules out a chip that is present but has
    // collapsed to nothing.
    EXPECT_LE(chip->width(), 220);
    EXPECT_GT(chip->width(), 0);
    click("announcementChip");
    EXPECT_EQ(pushedPages(), QStringList({"AnnouncementListScreen.qml"}));
}

TEST_F(HomeWindow, IconOnlyButtonsHaveAccessibleNames)
{
    const struct {
        const char *item;
        const char *name;
    } rows[] = {
        {"inviteButton", "Invite friends"},
        {"supportButton", "Support"},
        {"fullScreenMapButton", "Full-screen map"},
    };
    for (const auto &row : rows) {
        // The buttons show no text, so the name is read from the accessibility interface. A button
        // that is not shown yields no interface and fails at the next line with its item name.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_ui.findShown(row.item));
        ASSERT_TRUE(accessible) << row.item;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromLatin1(row.name));
    }
}

// Counts what popupOpen only detects, so that a test can tell one dialog from two stacked ones.
int openPopups(QQuickItem *scene)
{
    int open = 0;
    for (QObject *child : scene->findChildren<QObject *>()) {
        if (child->inherits("QQuickPopupItem") && child->property("visible").toBool())
            ++open;
    }
    return open;
}

TEST_F(HomeWindow, TheHomeScreenIsReadAndWalkedByTabInReadingOrder)
{
    ASSERT_TRUE(eventually([&] { return m_ui.textOf("announcementChipTitle") == "Maintenance tonight"; }));
    setVpn(connectedTo(m_nodes.first(), 65s).withRates(2048, 1536));
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("disconnectButton") != nullptr; }));
    const QList<AccessibleItem> controls = accessibleControls(m_ui.window());
    // The order is part of the expectation: it is the reading order from the announcement at the
    // top to Disconnect, and the Tab walk below is held to the same list.
    const QList<AccessibleItem> expected{
        {"button", "Maintenance tonight", true, true},
        {"button", "Invite friends", true, true},
        {"button", "Support", true, true},
        {"button", "Full-screen map", true, true},
        {"button", "Tokyo 1, Streaming", true, true},
        {"button", "Global proxy", true, true},
        {"button", "Disconnect", true, true},
    };
    // Only entries equal to an expected one are kept, in the order they were read, so a missing,
    // doubled or misplaced control makes the lists differ while an extra one does not.
    QList<AccessibleItem> named;
    for (const AccessibleItem &item : controls) {
        if (expected.contains(item))
            named.append(item);
    }
    EXPECT_EQ(named, expected) << "all listed: " << testing::PrintToString(controls);
    // Controls outside the expected list are held to the basic rule too: each needs a name and
    // must take the focus.
    for (const AccessibleItem &item : controls) {
        EXPECT_FALSE(item.name.isEmpty()) << item;
        EXPECT_TRUE(item.focusable) << item;
    }
    const QStringList texts = accessibleTexts(m_ui.window());
    // A speed is read as one text with its direction, such as "DOWN 1.5 KB/s", and not as a loose
    // number.
    for (const char *text : {"You are connected", "DOWN 1.5 KB/s", "UP 2.0 KB/s", "00 : 01 : 05"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << " in " << texts.join(" | ").toStdString();

    QStringList chain = tabChain(m_ui.window());
    QStringList expectedChain;
    for (const AccessibleItem &item : expected)
        expectedChain.append(item.name);
    // Stops that are not in the expected list are dropped and the rest keep their order, so this
    // compares the order of the walk and not its full content.
    chain.erase(std::remove_if(chain.begin(), chain.end(), [&](const QString &name) { return !expectedChain.contains(name); }),
                chain.end());
    EXPECT_EQ(chain, expectedChain);
}

TEST_F(HomeWindow, TheAnnouncementChipIsReachedByTabAndOpenedByEnterAndSpace)
{
    ASSERT_TRUE(eventually([&] { return m_ui.textOf("announcementChipTitle") == "Maintenance tonight"; }));
    // One Tab in the fresh window has to land on the chip, which makes it the first stop.
    QTest::keyClick(&m_ui.window(), Qt::Key_Tab);
    ASSERT_EQ(m_ui.window().activeFocusItem(), m_ui.findShown("announcementChip"));
    QTest::keyClick(&m_ui.window(), Qt::Key_Return);
    EXPECT_EQ(pushedPages(), QStringList({"AnnouncementListScreen.qml"}));
    backToHome();

    m_pushes->clear();
    // The focus may be elsewhere after the page was popped, so it is set again before Space is
    // tried.
    m_ui.findShown("announcementChip")->forceActiveFocus();
    QTest::keyClick(&m_ui.window(), Qt::Key_Space);
    EXPECT_EQ(pushedPages(), QStringList({"AnnouncementListScreen.qml"}));
}

TEST_F(HomeWindow, DisconnectAsksOnceForReturnEnterAndSpace)
{
    setVpn(connectedTo(m_nodes.first(), 5s));
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("disconnectButton") != nullptr; }));
    // Return is the main key and Enter the one on the number pad; Qt reports them as different
    // keys, so a handler for one does not cover the other.
    const std::function<void()> presses[] = {
        [&] { QTest::keyClick(&m_ui.window(), Qt::Key_Return); },
        [&] { QTest::keyClick(&m_ui.window(), Qt::Key_Enter); },
        [&] { QTest::keyClick(&m_ui.window(), Qt::Key_Space); },
    };
    int press = 0;
    for (const auto &pressDisconnect : presses) {
        // The dialog of the previous round took the focus, so the button gets it back before each
        // key.
        m_ui.findShown("disconnectButton")->forceActiveFocus();
        pressDisconnect();
        EXPECT_TRUE(eventually([&] { return openPopups(m_ui.scene()) > 0; })) << "press " << press;
        QTest::qWait(300);  // past the dialog's entrance
        // If one key press were handled twice, a second dialog would have opened by now, so the
        // count is taken after the wait.
        EXPECT_EQ(openPopups(m_ui.scene()), 1) << "press " << press;
        QTest::keyClick(&m_ui.window(), Qt::Key_Escape);
        EXPECT_TRUE(eventually([&] { return openPopups(m_ui.scene()) == 0; })) << "press " << press;
        ++press;
    }
    // Escape leaves the question unanswered: after three dialogs nothing has been disconnected.
    EXPECT_TRUE(m_vpn->disconnects.isEmpty());
}

// Qt 6.4 has no live regions: a changed text is kept on the bus under its new name, which Qt
// announces as a name change to a screen reader that listens.
TEST_F(HomeWindow, TheStatusAndTheErrorLineStayOnTheBusUnderTheirNewText)
{
    ASSERT_TRUE(accessibleTexts(m_ui.window()).contains("You are not connected"));
    setVpn(inStatus(VpnStatus::error, QStringLiteral("The node did not answer")));
    // The error line exists only in the error state; once it is shown, the new status can be read
    // together with it.
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("errorText") != nullptr; }));
    const QStringList texts = accessibleTexts(m_ui.window());
    EXPECT_TRUE(texts.contains(m_ui.textOf("statusText"))) << texts.join(" | ").toStdString();
    // The old status must be gone, or a reader would find two that contradict each other.
    EXPECT_FALSE(texts.contains("You are not connected"));
    EXPECT_TRUE(texts.contains(m_ui.textOf("errorText"))) << texts.join(" | ").toStdString();
}

TEST_F(HomeWindow, TheErrorStateFitsTheDefaultAndASmallWindow)
{
    // A long message takes up several lines, which is the hard case for the height of the page.
    setVpn(inStatus(VpnStatus::error, QStringLiteral("The connection could not be made because the node refused it; "
                                                       "try another node or check your network settings and try again.")));
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("recoveryButton") != nullptr; }));
    // The default window less the tab bar, then a small one.
    for (const QSize size : {QSize(1280, 655), QSize(480, 560)}) {
        // The window and the scene item are both given the size, and the checks wait until the
        // page has taken on the new height; measuring earlier would use the old layout.
        m_ui.window().resize(size);
        m_ui.scene()->setSize(size);
        QQuickItem *elapsed = nullptr;
        ASSERT_TRUE(eventually([&] {
            elapsed = m_ui.findShown("elapsedText");
            return elapsed && m_ui.currentPage()->height() == size.height();
        }));
        QTest::qWait(100);
        // The lower edge of the elapsed time, in scene coordinates, must lie within the window,
        // for example at 560 or above in the small one.
        const QPointF bottom = elapsed->mapToScene(QPointF(0, elapsed->height()));
        EXPECT_LE(bottom.y(), size.height()) << size.width() << "x" << size.height();
        QQuickItem *status = m_ui.findShown("statusText");
        QQuickItem *card = m_ui.findShown("serverCard");
        // The card stands above the status, so its lower edge may touch the top of the status text
        // but not pass it.
        EXPECT_LE(card->mapToScene(QPointF(0, card->height())).y(), status->mapToScene(QPointF(0, 0)).y())
            << "nothing overlaps at " << size.width() << "x" << size.height();
    }
}

TEST_F(HomeWindow, TheServerListShowsEachTabsRowsAndTheSearchNarrowsThem)
{
    openServerList();
    EXPECT_EQ(m_ui.textOf("tab_0"), "Free");
    EXPECT_EQ(m_ui.textOf("tab_1"), "VIP");
    EXPECT_EQ(m_ui.textOf("tab_2"), "SVIP");
    // Two nodes of a country share a group that opens on a tap; a lone node is a row of its own.
    for (const char *row : {"country_JP", "node_us-1", "node_sg-1", "node_de-1", "node_xx-1"})
        EXPECT_TRUE(m_ui.findShown(row)) << row;
    // The Japanese group starts closed: its header is there while its nodes are not, until the tap
    // below.
    EXPECT_FALSE(m_ui.findShown("node_jp-1"));
    click("country_JP");
    EXPECT_TRUE(eventually([&] { return m_ui.findShown("node_jp-1") && m_ui.findShown("node_jp-2"); }));
    EXPECT_FALSE(m_ui.findShown("node_hk-1")) << "another tier's node";

    click("tab_1");
    EXPECT_TRUE(eventually([&] { return m_ui.findShown("node_hk-1") && m_ui.findShown("node_tw-1"); }));
    EXPECT_FALSE(m_ui.findShown("node_sg-1"));
    click("tab_0");
    // Back on the first tab before the searches start, since their expected rows belong to it.
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("node_sg-1") != nullptr; }));

    // The queries cover different matches: "SING" ignores case, "tokyo" finds the group and both
    // its nodes, "germany" finds a node by its country, and "zzz" finds nothing but leaves the
    // fastest tile in place.
    const struct {
        const char *query;
        QStringList shown;
        QStringList hidden;
    } searches[] = {
        {"SING", {"node_sg-1"}, {"node_us-1", "country_JP", "node_jp-1"}},
        {"tokyo", {"country_JP", "node_jp-1", "node_jp-2"}, {"node_sg-1"}},
        {"germany", {"node_de-1"}, {"node_sg-1", "country_JP"}},
        {"zzz", {"emptyMessage", "fastestTile"}, {"node_sg-1"}},
    };
    for (const auto &search : searches) {
        QQuickItem *field = m_ui.findShown("searchField");
        ASSERT_TRUE(field);
        // Empties the field so that a query does not mix with the one before it.
        field->setProperty("text", QString());
        m_ui.type("searchField", search.query);
        // The rows that should appear are waited for first; after that the filter has been applied
        // and the absent rows can be checked at once.
        for (const QString &row : search.shown)
            EXPECT_TRUE(eventually([&] { return m_ui.findShown(qPrintable(row)) != nullptr; })) << search.query << " " << row.toStdString();
        for (const QString &row : search.hidden)
            EXPECT_FALSE(m_ui.findShown(qPrintable(row))) << search.query << " " << row.toStdString();
    }
    // The last query, "zzz", is still in the field here, hence the message.
    EXPECT_EQ(m_ui.textOf("emptyMessage"), "No matching nodes");
    EXPECT_TRUE(m_vpn->connects.isEmpty());
}

TEST_F(HomeWindow, TheServerListAndTheModePageLeaveByABackButtonThatTabReachesAndEnterPresses)
{
    const std::pair<const char *, Route> pages[] = {{"server list", serverListScreenRoute()}, {"mode", appModeScreenRoute()}};
    for (const auto &[name, route] : pages) {
        SCOPED_TRACE(name);
        // The pages are pushed straight through the navigator, so the test does not depend on the
        // buttons that open them.
        AppHosts::of(&m_ui.engine())->navigator()->push(route);
        ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy(); }));
        // The search is limited to the top page, because the home page stays on the stack below
        // it.
        QQuickItem *arrow = QmlTestWindow::findIn(m_ui.currentPage(), "backArrow");
        ASSERT_TRUE(arrow && arrow->isVisible());
        EXPECT_TRUE(accessibleItem(m_ui.window(), QStringLiteral("button"), QStringLiteral("Back")));
        EXPECT_TRUE(arrow->activeFocusOnTab());
        arrow->forceActiveFocus();
        QTest::keyClick(&m_ui.window(), Qt::Key_Return);
        EXPECT_TRUE(eventually([&] { return m_ui.depth() == 1 && !m_ui.stackBusy(); }));
    }
}

TEST_F(HomeWindow, AStarConnectsNothingAndARowTapConnectsAndClosesTheList)
{
    openServerList();
    QQuickItem *singapore = m_ui.findShown("node_sg-1");
    ASSERT_TRUE(singapore);
    // The star is looked up inside this row, as other rows can have a star of the same name.
    m_ui.click(QmlTestWindow::findIn(singapore, "starButton"));
    ASSERT_TRUE(eventually([&] { return favorites() == QStringList({"sg-1"}); }));
    // A connect or a closing list set off by the star by mistake would have shown by the end of
    // this wait.
    QTest::qWait(100);
    EXPECT_TRUE(m_vpn->connects.isEmpty());
    EXPECT_EQ(m_ui.depth(), 2);
    // The favourite leads the list, above the other locations.
    EXPECT_TRUE(eventually([&] {
        QQuickItem *favourite = m_ui.findShown("node_sg-1");
        QQuickItem *japan = m_ui.findShown("country_JP");
        return favourite && japan && favourite->mapToScene(QPointF()).y() < japan->mapToScene(QPointF()).y();
    }));

    // The same row tapped outside its star does connect, and the list closes by itself, so no
    // backToHome is needed.
    click("node_sg-1");
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 1; }));
    ASSERT_EQ(m_vpn->connects.size(), 1);
    EXPECT_EQ(m_vpn->connects.first().serverId, "sg-1");
    // A node picked by hand is passed on as that node, not as a choice of the fastest.
    EXPECT_FALSE(m_vpn->connects.first().isFastest);
}

TEST_F(HomeWindow, UpgradeNowOnABusyNodeClosesTheDialogThenPushesPlans)
{
    openServerList();
    // Tapping this node opens a dialog in place of connecting, which the empty connects list
    // confirms at the end.
    click("node_us-1");
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("nodeDialogUpgrade") != nullptr; }));
    QTest::qWait(300);  // past the dialog's entrance
    // Drops the request that opened the server list, so that the plans page is the sole entry
    // expected below.
    m_pushes->clear();
    click("nodeDialogUpgrade");
    // Both conditions are awaited together: the dialog must be gone and the page requested, or the
    // dialog would stay on top of the plans.
    ASSERT_TRUE(eventually([&] { return !popupOpen() && !m_pushes->isEmpty(); }));
    EXPECT_EQ(pushedPages(), QStringList({"PlansScreen.qml"}));
    EXPECT_TRUE(m_vpn->connects.isEmpty());
}

}  // namespace
