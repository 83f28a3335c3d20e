/*
 * Drives the map QML and its overlay in a shown window and judges them by pixels, model values and
 * the calls that test doubles recorded. The fixture builds a provider scope with servers in JP, CN
 * and KR; the map tests then sign a user in, show either the pushed map page or a bare map, and
 * most go on to send mouse, wheel or key events. Positions run from country code through map units
 * and the model's current view to window pixels. The last test leaves the map QML out and paints a
 * hand-made scene through a small item.
 */
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/ui/qml_test_window.h"
#include "fixtures/world_map/map_doubles.h"
#include "providers/auth_provider.h"
#include "providers/locale_notifier.h"
#include "providers/server_list_providers.h"
#include "providers/timing_providers.h"
#include "providers/vpn_provider.h"
#include "screens/screen_routes.h"
#include "state/root_scope.h"
#include "theme/app_palette.h"
#include "views/app_hosts.h"
#include "views/world_map_geometry.h"
#include "views/world_map_model.h"
#include "views/world_map_scene_node.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// Colours read back from the window may differ by rounding in the GL path, and near an antialiased
// edge by more.
testing::AssertionResult closeTo(const QColor &actual, const QColor &expected, int tolerance = 2)
{
    // Each channel is compared alone and alpha is ignored: with the default tolerance 117 matches
    // 115 to 119, and a single channel off by 3 fails the colour.
    const bool close = std::abs(actual.red() - expected.red()) <= tolerance &&
                       std::abs(actual.green() - expected.green()) <= tolerance &&
                       std::abs(actual.blue() - expected.blue()) <= tolerance;
    if (close)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

// Gives a country's place in map units, on a map 2000 wide and 1000 high, before pan and zoom. The
// code must be one that latLngForCountry knows, as its result is dereferenced directly.
QPointF placeOf(const char *code)
{
    return projectToMap(*latLngForCountry(QString::fromLatin1(code)));
}

// A fixed scene drawn by the overlay's own meshes, one map unit to the pixel.
class FixedSceneItem : public QQuickItem {
public:
    FixedSceneItem(WorldMapScene scene, double pulse, QQuickItem *parent)
        : QQuickItem(parent), m_scene(std::move(scene)), m_pulse(pulse)
    {
        // Qt Quick calls updatePaintNode only on items with this flag; without it the item would
        // stay blank.
        setFlag(ItemHasContents);
    }

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override
    {
        // The scene graph owns the returned node and hands it back on later passes, with null on
        // the first. The cast holds because this item returns no other node type.
        auto *node = oldNode ? static_cast<WorldMapSceneNode *>(oldNode) : new WorldMapSceneNode;
        node->setView(WorldMapView{});
        node->setScene(m_scene, 10, 1.0);
        node->setPulse(m_pulse, m_scene.pin);
        return node;
    }

private:
    WorldMapScene m_scene;
    double m_pulse;
};

// The real map QML in a shown window over the doubles of what it watches.
class WorldMapWindow : public testing::Test {
protected:
    // The scope is built before a test shows its window, so the QML meets the doubles from the
    // start. CN is yellow and KR red, which the preview test expects to see as the palette's
    // warning and danger colours.
    void SetUp() override
    {
        std::vector<ProviderOverride> overrides = mapOverrides(m_dialogs);
        overrides.push_back(appLifecycleProvider.overrideWithValue(std::shared_ptr<AppLifecycle>(m_lifecycle)));
        overrides.push_back(systemLanguageProvider.overrideWithValue(QStringLiteral("en")));
        m_root = std::make_unique<RootScope>(std::move(overrides));
        Server locked = sampleNode("kr-1", "kr-1", "KR", "VIP", "red");
        locked.locked = true;
        setList({sampleNode("jp-1", "jp-1", "JP"), sampleNode("cn-1", "cn-1", "CN", "FREE", "yellow"), locked});
    }

    void TearDown() override { m_ui.close(); }

    // Where the window shows through, it is magenta.
    void show(const QByteArray &initialItem, QSize size)
    {
        m_ui.window().setColor(Qt::magenta);
        ASSERT_TRUE(m_ui.show({initialItem, size}));
    }

    // Opens the map as a second page over an empty one, so a depth of 2 means that it is open and
    // 1 that it has closed.
    void showScreen()
    {
        auth().setState(signedIn(false, QStringLiteral("JP")));
        show("Item {}", QSize(800, 600));
        AppHosts::of(&m_ui.engine())->navigator()->push(worldMapScreenRoute());
        // The conditions must stay in this order: model() dereferences the item found, so it may
        // run only once the map exists. In an 800 by 600 window 0.6 is 600 / 1000, the scale at
        // which the map's height just fills the window; waiting for more than 0.9 keeps tests from
        // measuring before the start zoom is applied.
        ASSERT_TRUE(eventually(
            [&] { return m_ui.depth() == 2 && m_ui.find("worldMap") && model()->viewScale() > 0.6 * 1.5; }));
        QTest::qWait(400);  // past the page's entrance
    }

    // The static casts make no check at run time, so they hold only while the overrides given to
    // the scope install these very notifier types.
    SettableAuthNotifier &auth() { return static_cast<SettableAuthNotifier &>(container().notifier(authProvider)); }
    RecordingVpnNotifier &vpn() { return static_cast<RecordingVpnNotifier &>(container().notifier(vpnProvider)); }
    ProviderContainer &container() { return m_root->container(); }
    void setList(ServerList servers)
    {
        static_cast<FixedServerListNotifier &>(container().notifier(serverListProvider))
            .setState(AsyncValue<ServerList>::data(std::move(servers)));
    }

    // Looked up anew on each call, so a map must already have been loaded by show or showScreen.
    WorldMapModel *model() const { return m_ui.find("worldMap")->property("model").value<WorldMapModel *>(); }
    // Where a country's dot is in the window.
    QPoint dotInWindow(const char *code) const
    {
        // The view turns map units into the map item's own pixels, and mapToScene adds the item's
        // place in the window. The point fits the current pan and zoom only, so it has to be taken
        // again after either.
        QQuickItem *map = m_ui.find("worldMap");
        return map->mapToScene(model()->view().toView(placeOf(code))).toPoint();
    }

    void wheel(QPoint at, int angle)
    {
        // The pixel delta is empty, so the angle alone carries the scroll: 120 is one notch of a
        // common wheel, 240 two, and negative values zoom out. sendEvent delivers before it
        // returns, so callers can read the model straight away.
        QWheelEvent event(at, m_ui.window().mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&m_ui.window(), &event);
    }

    std::shared_ptr<RecordingNodeDialogs> m_dialogs = std::make_shared<RecordingNodeDialogs>();
    std::shared_ptr<FakeAppLifecycle> m_lifecycle = std::make_shared<FakeAppLifecycle>();
    // Members are destroyed in reverse order, so m_ui goes before m_root and its QML does not
    // outlive the providers it watches.
    std::unique_ptr<RootScope> m_root;
    QmlTestWindow m_ui;
};

// A map under another tab or page still ticks its pulse otherwise, and every tick draws a frame.
TEST_F(WorldMapWindow, ThePulseRestsWhileTheMapIsHiddenAndGoesOnWhenShown)
{
    showScreen();
    ASSERT_TRUE(eventually([&] { return model()->pulseRunning(); })) << "the user's country is pinned";
    QQuickItem *map = m_ui.find("worldMap");
    QQuickItem *overlay = m_ui.find("worldMapOverlay");
    // Samples the pulse twice, 200 ms apart; qWait keeps the event loop running in between, so
    // timers can tick.
    const auto pulseMoves = [&] {
        const qreal before = overlay->property("pulse").toReal();
        QTest::qWait(200);
        return overlay->property("pulse").toReal() != before;
    };
    EXPECT_TRUE(pulseMoves());

    // Hiding the parent hides the map without touching the map's own visible setting, as happens
    // when a whole page goes out of view. The short wait lets a tick already under way pass before
    // sampling.
    map->parentItem()->setVisible(false);
    QTest::qWait(50);
    EXPECT_FALSE(pulseMoves());

    map->parentItem()->setVisible(true);
    EXPECT_TRUE(eventually(pulseMoves));
}

// Each tick of the pulse draws a frame, so it ticks only as often as a smooth pulse needs at this
// size, not at the display's rate.
TEST_F(WorldMapWindow, ThePulseDrawsAtItsOwnRate)
{
    auth().setState(signedIn(false, QStringLiteral("JP")));
    show(R"(WorldMap { objectName: "worldMap" })", QSize(400, 240));
    QQuickItem *overlay = m_ui.find("worldMapOverlay");
    ASSERT_TRUE(eventually([&] { return overlay->property("pulsing").toBool(); }));
    const int interval = overlay->property("pulseIntervalMs").toInt();
    // Integer division makes this 41 ms, so about 24 ticks a second at most.
    EXPECT_GE(interval, 1000 / 24);
    // Frames from the first layout and picture would swell the count, so they get half a second to
    // pass.
    QTest::qWait(500);
    int frames = 0;
    // The window as context object makes the lambda run in the window's thread. A threaded render
    // loop emits frameSwapped from the render thread, where a direct call would change the counter
    // while the test uses it.
    QObject::connect(&m_ui.window(), &QQuickWindow::frameSwapped, &m_ui.window(), [&] { ++frames; });
    QTest::qWait(1000);
    EXPECT_GT(frames, 0) << "the pulse draws";
    // An interval of 41 ms allows 24 + 3 = 27 frames, the 3 being slack for stray redraws; a 60 Hz
    // display's own rate would go well past that.
    EXPECT_LE(frames, 1000 / interval + 3);
}

TEST_F(WorldMapWindow, ADragThatStartsOnADotPansAndConnectsNothing)
{
    showScreen();
    const QPoint start = dotInWindow("JP");
    const double viewXBefore = model()->viewX();
    // The start view centres Japan, which holds the map at its east edge: only a drag eastwards pans.
    const QPoint end = start + QPoint(120, 40);
    // Ten moves of 12 by 4 pixels carry the pressed button away from the dot, so the map can
    // follow step by step before the release.
    QTest::mousePress(&m_ui.window(), Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&m_ui.window(), start + (end - start) * step / 10);
    QTest::mouseRelease(&m_ui.window(), Qt::LeftButton, Qt::NoModifier, end);
    QTest::qWait(100);

    EXPECT_TRUE(vpn().calls.isEmpty());
    EXPECT_TRUE(m_dialogs->shown.isEmpty());
    EXPECT_EQ(m_ui.depth(), 2);
    // The view's x is where the map's left edge lies, so pulling the map to the right raises it.
    EXPECT_GT(model()->viewX(), viewXBefore) << "the drag panned the map";
}

TEST_F(WorldMapWindow, AClickOnADotConnectsAndClosesThePage)
{
    showScreen();
    // Slightly off centre, so more than the exact middle of the dot has to respond. The call list
    // is compared whole, so a second connect would fail as well.
    QTest::mouseClick(&m_ui.window(), Qt::LeftButton, Qt::NoModifier, dotInWindow("JP") + QPoint(3, -2));
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 1; }));
    EXPECT_EQ(vpn().calls, QStringList({"connect jp-1"}));
}

TEST_F(WorldMapWindow, EscapeClosesThePage)
{
    showScreen();
    m_ui.window().requestActivate();
    // Items get active focus only in the active window, so a key sent earlier might reach no
    // handler.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_ui.window()));
    QTest::keyClick(&m_ui.window(), Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return m_ui.depth() == 1; }));
}

TEST_F(WorldMapWindow, ALockedDotOpensItsDialogAndThePageStays)
{
    showScreen();
    QTest::mouseClick(&m_ui.window(), Qt::LeftButton, Qt::NoModifier, dotInWindow("KR"));
    // A fixed wait instead of a poll gives an unwanted connect or page close time to show itself.
    QTest::qWait(100);
    EXPECT_EQ(m_dialogs->shown, QStringList({"locked kr-1"}));
    EXPECT_EQ(m_ui.depth(), 2);
    EXPECT_TRUE(vpn().calls.isEmpty());
}

TEST_F(WorldMapWindow, WheelZoomStaysWithinTheLimitsLeavingNoGapAndSettlesSharp)
{
    showScreen();
    const QSizeF size(800, 600);
    // The left and top edges must lie at or before 0 and the right and bottom edges at or past 800
    // and 600, less 1e-6 for rounding. At scale 0.6 the map measures 1200 by 600, so y must be 0
    // and x between -400 and 0.
    auto expectCovers = [&](const char *what) {
        WorldMapModel *map = model();
        EXPECT_LE(map->viewX(), 0) << what;
        EXPECT_LE(map->viewY(), 0) << what;
        EXPECT_GE(map->viewX() + 2000 * map->viewScale(), size.width() - 1e-6) << what;
        EXPECT_GE(map->viewY() + 1000 * map->viewScale(), size.height() - 1e-6) << what;
    };
    // Enough steps to overshoot, so the limit decides the final scale. A corner is the hard case:
    // keeping the point under the cursor in place while zooming out draws the opposite edges
    // inwards.
    for (int i = 0; i < 20; ++i)
        wheel(QPoint(790, 590), -240);
    EXPECT_DOUBLE_EQ(model()->viewScale(), minimumMapScale(size));
    expectCovers("zoomed out at the corner");
    for (int i = 0; i < 40; ++i)
        wheel(QPoint(5, 5), 240);
    EXPECT_DOUBLE_EQ(model()->viewScale(), worldMapMaximumScale);
    expectCovers("zoomed in at the other corner");

    QQuickItem *picture = m_ui.find("worldMapPicture");
    // Grabbed only once the picture reports itself sharp, so no interim state is judged. Magenta
    // near the far corner would be the window showing through.
    ASSERT_TRUE(eventually([&] { return picture->property("sharp").toBool(); }));
    const QImage frame = m_ui.window().grabWindow();
    EXPECT_NE(frame.pixelColor(frame.width() - 2, frame.height() - 2), QColor(Qt::magenta));
}

TEST_F(WorldMapWindow, ThePreviewDrawsTheDotsWhereTheyAreProjectedAndTakesTaps)
{
    auth().setState(signedIn(false, QStringLiteral("JP")));
    show(R"(WorldMap { objectName: "worldMap" })", QSize(400, 240));
    ASSERT_TRUE(eventually([&] { return m_ui.find("worldMapPicture")->property("sharp").toBool(); }));
    // Fitting the map's width into 400 pixels gives 0.2, and three times that is 0.6 pixels to the
    // map unit.
    const double s = 400.0 / 2000 * 3;
    EXPECT_DOUBLE_EQ(model()->viewScale(), s);
    const QImage frame = m_ui.window().grabWindow();
    const AppPalette palette = AppPalette::light();
    // Window positions index the grabbed image directly, which needs a device pixel ratio of 1.
    EXPECT_TRUE(closeTo(frame.pixelColor(dotInWindow("CN")), palette.warning));
    EXPECT_TRUE(closeTo(frame.pixelColor(dotInWindow("KR")), palette.danger));
    // The badge is 10.8 map units right of and above the dot's centre, about 6.5 pixels each way
    // at 0.6; y grows downwards, hence the minus.
    const QPointF badge = model()->view().toView(placeOf("KR") + QPointF(0.9 * 12, -0.9 * 12));
    EXPECT_TRUE(closeTo(frame.pixelColor(badge.toPoint()), QColor(117, 117, 117))) << "the lock badge";
    // The pin sits on Japan, above its dot.
    EXPECT_TRUE(closeTo(frame.pixelColor(dotInWindow("JP")), QColor(0x4F, 0xC3, 0xF7)));
    EXPECT_TRUE(closeTo(frame.pixelColor(QPoint(200, 120)), QColor(0x4F, 0xC3, 0xF7))) << "the card is centred on the pin";

    // The map is known here only as a QQuickItem, so its signal has to be named by string.
    QSignalSpy taps(m_ui.find("worldMap"), SIGNAL(dotTapped(QString)));
    // 20 map units are 12 pixels at this scale, so a tap well beside the centre must still count.
    QTest::mouseClick(&m_ui.window(), Qt::LeftButton, Qt::NoModifier, dotInWindow("CN") + QPoint(int(20 * s), 0));
    ASSERT_TRUE(eventually([&] { return taps.count() == 1; }));
    EXPECT_EQ(taps.first().first().toString(), "cn-1");
}

// Each dot look, drawn at radius 10 in map units onto a grey page, at the pulse's peak.
TEST_F(WorldMapWindow, TheOverlayDrawsEveryDotLook)
{
    const AppPalette palette = AppPalette::light();
    auto dotAt = [](const char *id, QPointF at, QColor color, bool offline, bool locked) {
        return WorldMapDot{sampleNode(id, id, "JP"), at, color, offline, locked};
    };
    WorldMapScene scene;
    scene.dots = {dotAt("plain", {50, 50}, palette.success, false, false),
                  dotAt("offline", {150, 50}, palette.warning, true, false),
                  dotAt("locked", {250, 50}, palette.danger, false, true),
                  dotAt("selected", {50, 150}, palette.success, false, false),
                  dotAt("connected", {150, 150}, palette.success, false, false)};
    scene.selectedId = QStringLiteral("selected");
    scene.connectedId = QStringLiteral("connected");
    scene.pin = QPointF(250, 150);
    const QColor page(128, 128, 128);
    // The colour is set here and the window shown directly, because the fixture's show() would
    // make the background magenta.
    m_ui.window().setColor(page);
    ASSERT_TRUE(m_ui.show({"Item {}", QSize(300, 200)}));
    // On the stack despite its parent: it is destroyed at the end of the test, before TearDown
    // closes the window, and leaves the content item by itself, so it is not deleted twice.
    FixedSceneItem item(scene, 1.0, m_ui.window().contentItem());
    item.setSize(QSizeF(300, 200));
    QImage image;
    // Each poll overwrites the image, so the checks below all read the one grab that first showed
    // the plain dot.
    ASSERT_TRUE(eventually([&] {
        image = m_ui.window().grabWindow();
        return image.pixelColor(50, 50) == palette.success;
    }));
    const auto pixel = [&](QPoint at) { return image.pixelColor(at); };
    const int edge = 8;

    EXPECT_EQ(pixel({50, 50}), palette.success);
    EXPECT_TRUE(closeTo(pixel({61, 50}), QColor(Qt::white), edge)) << "the ring, light theme";
    EXPECT_EQ(pixel({65, 50}), page) << "no halo on a plain dot";
    EXPECT_TRUE(closeTo(pixel({150 + 15, 50}), QColor(0xFF, 0xB3, 0x00), edge)) << "offline ring at r + 5";
    // The badge centre is 0.9 r right of and above (250, 50), which is (259, 41); 46 % of 255 is
    // about 117.
    EXPECT_TRUE(closeTo(pixel({259, 41}), QColor(117, 117, 117), edge)) << "lock badge: black at 54 % over white";
    // Halos are probed one pixel inside and one outside their radius: 1.5 r is 15, so 14 must
    // differ from the page and 16 must equal it. The halos of 20 and 22 below follow the same
    // pattern.
    EXPECT_NE(pixel({50 + 14, 150}), page) << "selection halo to 1.5 r";
    EXPECT_EQ(pixel({50 + 16, 150}), page);
    EXPECT_NE(pixel({150 + 19, 150}), page) << "connection halo to 2 r at the pulse's peak";
    EXPECT_EQ(pixel({150 + 21, 150}), page);
    EXPECT_TRUE(closeTo(pixel({250, 150}), QColor(0x4F, 0xC3, 0xF7))) << "the pin";
    EXPECT_NE(pixel({250 + 21, 150}), page) << "pin halo to 2.2 r at the pulse's peak";
    EXPECT_EQ(pixel({250 + 23, 150}), page);
}
}  // namespace
