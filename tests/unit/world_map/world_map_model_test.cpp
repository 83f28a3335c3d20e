/*
 * Checks the world map's models against a provider container filled with fakes. The tests change
 * sign-in, node list, selection, connection or app lifecycle through the container, and the
 * started model takes that into its pin, dots, pulse and view. The screen model adds what a tap on
 * a dot does: sign in, open a dialog, or connect and close the page. Parts of that work are
 * queued, so the tests flush microtasks before they look at the navigator or the VPN calls.
 */
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/ui/fake_dialog_presenter.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/world_map/map_doubles.h"
#include "providers/auth_provider.h"
#include "providers/locale_notifier.h"
#include "providers/server_list_providers.h"
#include "providers/timing_providers.h"
#include "providers/vpn_provider.h"
#include "screens/screen_routes.h"
#include "screens/world_map/world_map_screen_model.h"
#include "state/provider_container.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "views/world_map_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// Adds the lifecycle and the language to the overrides of the map fixtures; the caller keeps its
// own pointers to dialogs and lifecycle to drive and inspect them.
std::vector<ProviderOverride> overridesWith(std::shared_ptr<RecordingNodeDialogs> dialogs,
                                            std::shared_ptr<FakeAppLifecycle> lifecycle, QString language)
{
    std::vector<ProviderOverride> overrides = mapOverrides(std::move(dialogs));
    // The conversion to the base pointer gives the provider a value of its own type.
    overrides.push_back(appLifecycleProvider.overrideWithValue(std::shared_ptr<AppLifecycle>(lifecycle)));
    overrides.push_back(systemLanguageProvider.overrideWithValue(language));
    return overrides;
}

// Holds one started model with its container and fakes. The members are ordered: the container is
// built from the dialogs and the lifecycle, and the model comes last so that it is destroyed
// before what its context points to.
class WorldMapModelTest : public testing::Test {
protected:
    void SetUp() override { startModel(m_model); }

    void startModel(ScreenViewModel &model)
    {
        // The context takes plain addresses, so a model started here must not outlive the fixture.
        model.start(ScreenContext{&m_container, &m_navigator, &m_presenter, &m_snackbar, nullptr, nullptr});
    }

    // This cast and those below are unchecked: they hold as long as the overrides install exactly
    // these notifier types.
    SettableAuthNotifier &auth() { return static_cast<SettableAuthNotifier &>(m_container.notifier(authProvider)); }
    FixedServerListNotifier &list()
    {
        return static_cast<FixedServerListNotifier &>(m_container.notifier(serverListProvider));
    }
    SelectedServerNotifier &selection() { return m_container.notifier(selectedServerProvider); }
    RecordingVpnNotifier &vpn() { return static_cast<RecordingVpnNotifier &>(m_container.notifier(vpnProvider)); }
    void setList(ServerList servers) { list().setState(AsyncValue<ServerList>::data(std::move(servers))); }
    // Dereferences the position unchecked, so use it just for country codes that have one.
    static QPointF placeOf(const char *code) { return projectToMap(*latLngForCountry(QString::fromLatin1(code))); }

    std::shared_ptr<RecordingNodeDialogs> m_dialogs = std::make_shared<RecordingNodeDialogs>();
    std::shared_ptr<FakeAppLifecycle> m_lifecycle = std::make_shared<FakeAppLifecycle>();
    ProviderContainer m_container{overridesWith(m_dialogs, m_lifecycle, QStringLiteral("en"))};
    FakeNavigator m_navigator;
    FakeDialogPresenter m_presenter;
    FakeSnackbarHost m_snackbar;
    WorldMapModel m_model;
};

TEST_F(WorldMapModelTest, WithoutANodeListThePinStillShowsTheUsersCountry)
{
    // No list has been set, so the pin can come from the user's country alone.
    auth().setState(signedIn(false, QStringLiteral("DE")));
    EXPECT_EQ(m_model.dotCount(), 0);
    ASSERT_TRUE(m_model.hasPin());
    EXPECT_EQ(QPointF(m_model.pinX(), m_model.pinY()), placeOf("DE"));
    auth().setState(signedIn(false, QStringLiteral("ZZ")));
    EXPECT_FALSE(m_model.hasPin()) << "a country without a position has no pin";
}

TEST_F(WorldMapModelTest, ThePinFollowsTheConnectionAndTheCardRecentresAtOnce)
{
    auth().setState(signedIn(true, QStringLiteral("DE")));
    setList({sampleNode("jp-1", "jp-1", "JP"), sampleNode("de-1", "de-1", "DE")});
    m_model.setViewSize(QSizeF(400, 240));
    const QPointF before = m_model.view().toView(placeOf("DE"));
    // The pin's country sits in the middle of the card, at half of its 400 pixels.
    EXPECT_NEAR(before.x(), 200, 1e-9);

    // A connection outranks the user's own country: the pin moves from DE to JP and goes back once
    // the connection ends.
    vpn().setConnected(sampleNode("jp-1", "jp-1", "JP"));
    EXPECT_EQ(QPointF(m_model.pinX(), m_model.pinY()), placeOf("JP"));
    EXPECT_EQ(m_model.scene().connectedId, QStringLiteral("jp-1"));
    // The view is read straight after the change, without running events, so the move cannot be an
    // animation.
    EXPECT_NEAR(m_model.view().toView(placeOf("JP")).x(), 200, 1e-9);

    vpn().setConnected(std::nullopt);
    EXPECT_EQ(QPointF(m_model.pinX(), m_model.pinY()), placeOf("DE"));
    EXPECT_EQ(m_model.scene().connectedId, std::nullopt);
}

TEST_F(WorldMapModelTest, APreviewTapIsTakenInMapUnitsOfThePreviewScale)
{
    auth().setState(signedIn(true, QStringLiteral("JP")));
    setList({sampleNode("jp-1", "jp-1", "JP"), sampleNode("kr-1", "kr-1", "KR")});
    m_model.setViewSize(QSizeF(400, 240));
    // The preview shows three card widths of map: 400 / 2000 * 3 is 0.6 pixels per map unit.
    const double s = 400.0 / 2000 * 3;
    EXPECT_DOUBLE_EQ(m_model.viewScale(), s);
    const QPointF kr = m_model.view().toView(placeOf("KR"));
    // 39 map units are 23.4 pixels. The tap goes to the left because Japan lies to the right and
    // its dot could be the nearer one there.
    EXPECT_EQ(m_model.dotIdAt(kr.x() - 39 * s, kr.y()), "kr-1");
    // 40.5 map units are 24.3 pixels: a miss in map units, but a hit if the reach of 40 were
    // measured in pixels.
    EXPECT_EQ(m_model.dotIdAt(kr.x(), kr.y() + 40.5 * s), "");
    EXPECT_EQ(m_model.dotServer("kr-1")->id, "kr-1");
}

TEST_F(WorldMapModelTest, ThePulseRunsWhileSomethingIsHighlightedAndTheAppIsInFront)
{
    EXPECT_FALSE(m_model.pulseRunning()) << "no connection, selection or place";
    // Leaving and returning must not start a pulse that has nothing to highlight.
    m_lifecycle->set(AppLifecycleState::inactive);
    m_lifecycle->set(AppLifecycleState::resumed);
    EXPECT_FALSE(m_model.pulseRunning()) << "resuming does not start it";

    Server jp = sampleNode("jp-1", "jp-1", "JP");
    selection().select(jp);
    EXPECT_TRUE(m_model.pulseRunning());
    struct Step {
        AppLifecycleState state;
        bool running;
    };
    // The order of the steps matters, because hidden keeps the state it finds: still stopped after
    // inactive, still running after resumed. The other states set it themselves.
    const Step steps[] = {
        {AppLifecycleState::paused, false},  {AppLifecycleState::resumed, true},
        {AppLifecycleState::inactive, false}, {AppLifecycleState::hidden, false},
        {AppLifecycleState::resumed, true},  {AppLifecycleState::hidden, true},
        {AppLifecycleState::detached, false},
    };
    for (const Step &step : steps) {
        m_lifecycle->set(step.state);
        EXPECT_EQ(m_model.pulseRunning(), step.running) << int(step.state);
    }
    // Back in front first, so that the stop below comes from the cleared selection and not from
    // the detached state.
    m_lifecycle->set(AppLifecycleState::resumed);
    selection().select(std::nullopt);
    EXPECT_FALSE(m_model.pulseRunning());
}

TEST_F(WorldMapModelTest, ARebuildThatLooksTheSameRepaintsNothing)
{
    setList({sampleNode("jp-1", "jp-1", "JP"), sampleNode("de-1", "de-1", "DE")});
    // The spy starts after the first list, so that building the first scene is not counted.
    QSignalSpy repaints(&m_model, &WorldMapModel::sceneChanged);
    setList({sampleNode("jp-1", "jp-1", "JP"), sampleNode("de-1", "de-1", "DE")});
    // The sign-in state changes, but without a country it gives no pin, so the scene looks the
    // same.
    auth().setState(signedIn(true, std::nullopt));
    EXPECT_EQ(repaints.count(), 0);
    Server offline = sampleNode("de-1", "de-1", "DE");
    offline.status = QStringLiteral("offline");
    setList({sampleNode("jp-1", "jp-1", "JP"), offline});
    // One node going offline is one visible difference, hence one signal.
    EXPECT_EQ(repaints.count(), 1);
    m_model.setDark(true);
    EXPECT_EQ(repaints.count(), 2);
}

TEST_F(WorldMapModelTest, TheFullScreenMapStartsOnceAroundTheFirstPinWithinTheLimits)
{
    // New Zealand lies close to the map's right edge, so centring it exactly would leave a gap
    // there.
    auth().setState(signedIn(true, QStringLiteral("NZ")));
    WorldMapModel map;
    // Set before the start, so that the model runs as the full-screen map from the beginning.
    map.setInteractive(true);
    startModel(map);
    // Asked for before the size is known; the start view has to appear once setViewSize supplies
    // one.
    map.showStartView();
    const QSizeF size(800, 600);
    map.setViewSize(size);
    // The minimum scale for 800 by 600 is 0.6, and the map starts at 1.8 times that, 1.08.
    EXPECT_DOUBLE_EQ(map.viewScale(), 1.8 * 0.6);
    EXPECT_LE(map.viewX(), 0);
    EXPECT_GE(map.viewX(), size.width() - 2000 * map.viewScale());
    EXPECT_LE(map.viewY(), 0);
    EXPECT_GE(map.viewY(), size.height() - 1000 * map.viewScale());

    // A tenth of 1.08 is below the minimum, so the scale stops at 0.6.
    map.zoomAt(400, 300, 0.1);
    EXPECT_DOUBLE_EQ(map.viewScale(), 0.6);
    map.panBy(-10000, 0);
    // At 0.6 the map is 1200 pixels wide, so it can move 400 to the left before its right edge
    // meets the view's.
    EXPECT_DOUBLE_EQ(map.viewX(), 800 - 2000 * 0.6);
    map.zoomAt(400, 300, 100);
    // 0.6 times 100 would be 60; the scale is capped at 10.
    EXPECT_DOUBLE_EQ(map.viewScale(), 10);
    const WorldMapView zoomed = map.view();
    map.showStartView();
    EXPECT_EQ(map.view(), zoomed) << "the start view is shown once";
}

// Adds the page around the map, sharing the container and the navigator with the base fixture.
class WorldMapScreenModelTest : public WorldMapModelTest {
protected:
    std::unique_ptr<WorldMapScreenModel> openScreen()
    {
        auto screen = std::make_unique<WorldMapScreenModel>();
        startModel(*screen);
        // Puts the page on the stack so that closing it can be seen; the stack then holds one
        // entry.
        m_navigator.push(worldMapScreenRoute());
        return screen;
    }
};

TEST_F(WorldMapScreenModelTest, AGuestsTapAsksToSignInAndConnectsNothing)
{
    // No sign-in state is set in this test, so the tap comes from a guest.
    setList({sampleNode("jp-1", "jp-1", "JP")});
    auto screen = openScreen();
    screen->selectDot(QStringLiteral("jp-1"));
    flushMicrotasks();
    // The login page lies on top of the map page, which stays open below it.
    ASSERT_EQ(m_navigator.stack.size(), 2);
    EXPECT_EQ(m_navigator.stack.last().page, loginScreenRoute().page);
    EXPECT_TRUE(vpn().calls.isEmpty());
}

TEST_F(WorldMapScreenModelTest, ADotConnectsAndClosesOrOpensItsDialogAndStays)
{
    auth().setState(signedIn(false, QStringLiteral("JP")));
    Server busy = sampleNode("busy", "busy", "DE");
    busy.freeDisabled = true;
    Server locked = sampleNode("locked", "locked", "US", "VIP");
    locked.locked = true;
    setList({sampleNode("jp-1", "jp-1", "JP"), busy, locked});
    auto screen = openScreen();

    screen->selectDot(QStringLiteral("busy"));
    screen->selectDot(QStringLiteral("locked"));
    // Both dialogs are recorded without a flush, and neither tap closes the page.
    EXPECT_EQ(m_dialogs->shown, QStringList({"freeBusy busy", "locked locked"}));
    EXPECT_EQ(m_navigator.stack.size(), 1) << "a dialog keeps the page open";

    screen->selectDot(QStringLiteral("jp-1"));
    flushMicrotasks();
    // Nothing was connected before, so a plain connect without a disconnect is expected.
    EXPECT_EQ(vpn().calls, QStringList({"connect jp-1"}));
    EXPECT_EQ(m_container.read(selectedServerProvider)->id, "jp-1");
    EXPECT_TRUE(m_navigator.stack.isEmpty()) << "the page closed";
}

TEST_F(WorldMapScreenModelTest, ASwitchWhileConnectedRunsToItsEndAfterThePageClosed)
{
    auth().setState(signedIn(true, std::nullopt));
    setList({sampleNode("jp-1", "jp-1", "JP"), sampleNode("de-1", "de-1", "DE")});
    vpn().setConnected(sampleNode("jp-1", "jp-1", "JP"));
    auto screen = openScreen();
    screen->selectDot(QStringLiteral("de-1"));
    // The screen is destroyed before the queued work is flushed, so the switch must not depend on
    // it.
    screen.reset();
    flushMicrotasks();
    // The old connection has to end before the new one begins, and both calls must still arrive.
    EXPECT_EQ(vpn().calls, QStringList({"disconnect NODE_SWITCH", "connect de-1"}));
}

TEST(WorldMapScreenTexts, HintAndCloseInBothLanguages)
{
    struct Case {
        const char *language;
        const char *hint;
        const char *close;
    };
    const Case cases[] = {
        {"en", "Pinch to zoom, drag to pan. Tap a dot to select.", "Close"},
        {"zh", "双指缩放，拖动平移，点击节点选择", "关闭"},
    };
    for (const Case &c : cases) {
        // The language is fixed when a container is built, so each row needs its own container and
        // screen.
        ProviderContainer container{
            overridesWith(std::make_shared<RecordingNodeDialogs>(), std::make_shared<FakeAppLifecycle>(), c.language)};
        FakeNavigator navigator;
        FakeDialogPresenter presenter;
        FakeSnackbarHost snackbar;
        WorldMapScreenModel screen;
        screen.start(ScreenContext{&container, &navigator, &presenter, &snackbar, nullptr, nullptr});
        flushMicrotasks();
        // The expected texts are UTF-8 bytes, which the Chinese row needs decoded as such.
        EXPECT_EQ(screen.hint(), QString::fromUtf8(c.hint));
        EXPECT_EQ(screen.closeLabel(), QString::fromUtf8(c.close));
    }
}

}  // namespace
