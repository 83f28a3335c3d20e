#include "fixtures/home/fixed_server_list_notifier.h"
#include "fixtures/home/recording_vpn_notifier.h"
#include "fixtures/home/sample_nodes.h"
#include "fixtures/home/settable_auth_notifier.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/ui/qml_test_window.h"
#include "l10n/locale_notifier.h"
#include "providers/announcement_providers.h"
#include "providers/auth_provider.h"
#include "providers/favorites_notifier.h"
#include "providers/latency_providers.h"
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

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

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
    void SetUp() override
    {
        Clock::override(&m_clock);
        m_root = std::make_unique<RootScope>(std::vector<ProviderOverride>{
            vpnProvider.overrideWith([this] {
                auto vpn = std::make_unique<RecordingVpnNotifier>();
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
        RootScope::current().read(vpnProvider);
        m_pushes = std::make_unique<QSignalSpy>(AppHosts::of(&m_ui.engine())->navigator(), &QmlNavigator::pushRequested);
        ASSERT_TRUE(m_ui.show({"HomeScreen {}", QSize(480, 860), true, true}));
        ASSERT_TRUE(eventually([&] { return m_ui.findShown("connectBar") != nullptr; }));
    }

    void TearDown() override
    {
        m_ui.close();
        m_root.reset();
        Clock::override(nullptr);
    }

    void click(const char *name)
    {
        QQuickItem *item = nullptr;
        ASSERT_TRUE(eventually([&] { return (item = m_ui.findShown(name)) != nullptr; })) << name;
        m_ui.click(item);
    }

    QStringList pushedPages() const
    {
        QStringList pages;
        for (const QList<QVariant> &push : *m_pushes)
            pages.append(push.first().toUrl().fileName());
        return pages;
    }

    bool popupOpen() const
    {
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
        ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy() && m_ui.findShown("fastestTile"); }));
    }

    void backToHome()
    {
        ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy(); }));
        AppHosts::of(&m_ui.engine())->navigator()->pop();
        ASSERT_TRUE(eventually([&] { return m_ui.depth() == 1 && !m_ui.stackBusy(); }));
    }

    QStringList favorites() const { return RootScope::current().read(favoritesProvider); }

    ManualClock m_clock{fixedNow()};
    std::shared_ptr<VirtualTimerSource> m_timers = std::make_shared<VirtualTimerSource>(&m_clock);
    std::shared_ptr<FakeAppLifecycle> m_lifecycle = std::make_shared<FakeAppLifecycle>();
    AuthState m_auth = signedIn(sampleUser("user", 0h));
    QList<Server> m_nodes = sampleNodes();
    RecordingVpnNotifier *m_vpn = nullptr;
    std::unique_ptr<RootScope> m_root;
    QmlTestWindow m_ui;
    std::unique_ptr<QSignalSpy> m_pushes;
};

TEST_F(HomeWindow, ConnectThenConnectedWithSpeedsAndATickingClock)
{
    EXPECT_EQ(m_ui.textOf("statusText"), "You are not connected");
    click("connectButton");
    ASSERT_EQ(m_vpn->connects.size(), 1);
    EXPECT_EQ(m_vpn->connects.first().serverId, "jp-1");

    setVpn(connectedTo(m_nodes.first(), 65s).withRates(2048, 1536));
    EXPECT_TRUE(eventually([&] { return m_ui.textOf("statusText") == "You are connected"; }));
    EXPECT_EQ(m_ui.textOf("statsDownValue"), "1.5 KB/s");
    EXPECT_EQ(m_ui.textOf("statsUpValue"), "2.0 KB/s");
    EXPECT_EQ(m_ui.textOf("cardTitle"), "Tokyo 1");
    EXPECT_EQ(m_ui.textOf("elapsedText"), "00 : 01 : 05");
    m_timers->advance(1s);
    EXPECT_TRUE(eventually([&] { return m_ui.textOf("elapsedText") == "00 : 01 : 06"; }));
    ASSERT_TRUE(m_ui.findShown("disconnectButton"));
    EXPECT_EQ(m_ui.findShown("connectButton"), nullptr);
}

// Under another tab, the clock and the speeds of a connection change on; each change drawn would be
// a frame of the whole window that nobody sees.
TEST_F(HomeWindow, AHiddenHomeDrawsNoFrameAndCatchesUpWhenShownAgain)
{
    setVpn(connectedTo(m_nodes.first(), 65s).withRates(2048, 1536));
    ASSERT_TRUE(eventually([&] { return m_ui.textOf("elapsedText") == "00 : 01 : 05"; }));
    QQuickItem *home = m_ui.currentPage();
    home->setVisible(false);
    QTest::qWait(300);
    int frames = 0;
    QObject::connect(&m_ui.window(), &QQuickWindow::frameSwapped, &m_ui.window(), [&] { ++frames; });
    for (int second = 1; second <= 3; ++second) {
        m_timers->advance(1s);
        setVpn(connectedTo(m_nodes.first(), 65s).withRates(4096 * second, 1024));
        QTest::qWait(200);
    }
    EXPECT_EQ(frames, 0);

    home->setVisible(true);
    EXPECT_TRUE(eventually([&] { return m_ui.textOf("elapsedText") == "00 : 01 : 08"; }));
    EXPECT_EQ(m_ui.textOf("statsUpValue"), "12.0 KB/s");
}

TEST_F(HomeWindow, AnOutsideClickClosesTheDisconnectQuestionAndNothingMore)
{
    setVpn(inStatus(VpnStatus::connected));
    click("disconnectButton");
    ASSERT_TRUE(eventually([&] { return popupOpen(); }));
    QTest::qWait(300);  // past the dialog's entrance
    QTest::mouseClick(&m_ui.window(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 840));
    EXPECT_TRUE(eventually([&] { return !popupOpen(); }));
    QTest::qWait(200);
    EXPECT_TRUE(m_vpn->disconnects.isEmpty());
    EXPECT_TRUE(m_pushes->isEmpty());
    EXPECT_EQ(m_ui.depth(), 1);
}

TEST_F(HomeWindow, AGuestIsSentToSignInExceptForSupportAndTheModeChip)
{
    static_cast<SettableAuthNotifier &>(RootScope::current().notifier(authProvider)).setState(AuthState(AuthStatus::guest));
    for (const char *name : {"connectButton", "serverCard", "fullScreenMapButton", "inviteButton", "announcementChip"}) {
        m_pushes->clear();
        click(name);
        EXPECT_EQ(pushedPages(), QStringList({"LoginScreen.qml"})) << name;
        backToHome();
    }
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
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_ui.findShown(row.item));
        ASSERT_TRUE(accessible) << row.item;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromLatin1(row.name));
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
    EXPECT_FALSE(m_ui.findShown("node_jp-1"));
    click("country_JP");
    EXPECT_TRUE(eventually([&] { return m_ui.findShown("node_jp-1") && m_ui.findShown("node_jp-2"); }));
    EXPECT_FALSE(m_ui.findShown("node_hk-1")) << "another tier's node";

    click("tab_1");
    EXPECT_TRUE(eventually([&] { return m_ui.findShown("node_hk-1") && m_ui.findShown("node_tw-1"); }));
    EXPECT_FALSE(m_ui.findShown("node_sg-1"));
    click("tab_0");
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("node_sg-1") != nullptr; }));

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
        field->setProperty("text", QString());
        m_ui.type("searchField", search.query);
        for (const QString &row : search.shown)
            EXPECT_TRUE(eventually([&] { return m_ui.findShown(qPrintable(row)) != nullptr; })) << search.query << " " << row.toStdString();
        for (const QString &row : search.hidden)
            EXPECT_FALSE(m_ui.findShown(qPrintable(row))) << search.query << " " << row.toStdString();
    }
    EXPECT_EQ(m_ui.textOf("emptyMessage"), "No matching nodes");
    EXPECT_TRUE(m_vpn->connects.isEmpty());
}

TEST_F(HomeWindow, AStarConnectsNothingAndARowTapConnectsAndClosesTheList)
{
    openServerList();
    QQuickItem *singapore = m_ui.findShown("node_sg-1");
    ASSERT_TRUE(singapore);
    m_ui.click(QmlTestWindow::findIn(singapore, "starButton"));
    ASSERT_TRUE(eventually([&] { return favorites() == QStringList({"sg-1"}); }));
    QTest::qWait(100);
    EXPECT_TRUE(m_vpn->connects.isEmpty());
    EXPECT_EQ(m_ui.depth(), 2);
    // The favourite leads the list, above the other locations.
    EXPECT_TRUE(eventually([&] {
        QQuickItem *favourite = m_ui.findShown("node_sg-1");
        QQuickItem *japan = m_ui.findShown("country_JP");
        return favourite && japan && favourite->mapToScene(QPointF()).y() < japan->mapToScene(QPointF()).y();
    }));

    click("node_sg-1");
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 1; }));
    ASSERT_EQ(m_vpn->connects.size(), 1);
    EXPECT_EQ(m_vpn->connects.first().serverId, "sg-1");
    EXPECT_FALSE(m_vpn->connects.first().isFastest);
}

TEST_F(HomeWindow, UpgradeNowOnABusyNodeClosesTheDialogThenPushesPlans)
{
    openServerList();
    click("node_us-1");
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("nodeDialogUpgrade") != nullptr; }));
    QTest::qWait(300);  // past the dialog's entrance
    m_pushes->clear();
    click("nodeDialogUpgrade");
    ASSERT_TRUE(eventually([&] { return !popupOpen() && !m_pushes->isEmpty(); }));
    EXPECT_EQ(pushedPages(), QStringList({"PlansScreen.qml"}));
    EXPECT_TRUE(m_vpn->connects.isEmpty());
}

}  // namespace
