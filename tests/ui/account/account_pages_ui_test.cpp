/*
 * Drives the account pages through a shown QML window with real clicks and key presses, then reads
 * the resulting items, page depth, focus and accessibility tree. The fixture feeds the pages from
 * a root scope whose stores, language, VPN engine and device list are replaced. A test normally
 * sets the device list or engine lines first, pushes a route, and then works on the current page.
 * Page changes and dialogs settle in the event loop, so results are polled with `eventually`,
 * while things that must not happen get a fixed wait before the check.
 */
#include "fixtures/home/lines_vpn_notifier.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/ui/accessible_tree.h"
#include "fixtures/ui/qml_test_window.h"
#include "providers/device_providers.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/vpn_provider.h"
#include "screens/screen_routes.h"
#include "state/root_scope.h"
#include "views/app_hosts.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// The platform is set to windows here; a test that needs another one changes it on the returned
// value.
Device device(const char *id, const char *label, bool current)
{
    Device value;
    value.id = QString::fromLatin1(id);
    value.label = QString::fromLatin1(label);
    value.isCurrentDevice = current;
    value.platform = QStringLiteral("windows");
    return value;
}

// The account pages that carry a back arrow, each above the about page.
std::vector<std::pair<const char *, Route>> pagesWithABackArrow()
{
    return {{"devices", devicesScreenRoute()}, {"settings", settingsScreenRoute()},
            {"about", aboutScreenRoute()},     {"log", logScreenRoute()}};
}

// Where `item` is cut off by a list or page it scrolls in, or by the window; empty when wholly shown.
QString cutOffBy(QQuickItem *item)
{
    // Both rectangles are in scene coordinates, where the window starts at (0, 0). In a 300 px
    // high window an item at y 280 with height 40 reaches 320 and is reported.
    const QRectF window = item->mapRectToScene(item->boundingRect());
    if (!QRectF(QPointF(0, 0), item->window()->size()).contains(window))
        return QStringLiteral("the window");
    // The walk goes on past the first scrolling ancestor, because an item may fit its inner list
    // and still be cut by a page scrolling around it. The class is matched by name through the
    // meta-object, which also covers list views, as they derive from QQuickFlickable.
    for (QQuickItem *ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor->inherits("QQuickFlickable") && !ancestor->boundingRect().contains(item->mapRectToItem(ancestor, item->boundingRect())))
            return QString::fromLatin1(ancestor->metaObject()->className());
    }
    return {};
}

// The root view's page stack and dialog host in a shown window, over a root scope whose engine
// and device list the test controls.
class AccountPages : public testing::Test {
protected:
    // The size matters beyond looks: the rename test clicks at a fixed point near the bottom of
    // this 640 px high window.
    void SetUp() override { ASSERT_TRUE(m_ui.show({"Item {}", QSize(420, 640)})); }

    // Returns once the page is on the stack and the transition has ended, so `currentPage()` and
    // item positions can be used right after it.
    void push(const Route &route)
    {
        const int before = m_ui.depth();
        AppHosts::of(&m_ui.engine())->navigator()->push(route);
        ASSERT_TRUE(eventually([&] { return m_ui.depth() == before + 1 && !m_ui.stackBusy(); }));
    }

    LinesVpnNotifier &engine()
    {
        // The cast holds because the root scope below overrides `vpnProvider` with a
        // LinesVpnNotifier.
        return static_cast<LinesVpnNotifier &>(m_root.container().notifier(vpnProvider));
    }

    // The devices override reads this list through `this` when the provider runs, so a test
    // changes it before pushing the devices page. The member order matters as well: the window is
    // destroyed first, then the scope, and the list they draw on last.
    QList<Device> m_devices{device("d1", "Ann's PC", true), device("d2", "Phone", false)};
    RootScope m_root{std::vector<ProviderOverride>{
        preferencesStoreProvider.overrideWithValue(std::make_shared<InMemoryPreferencesStore>()),
        secureStoreProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()),
        systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
        vpnProvider.overrideWith([] { return std::make_unique<LinesVpnNotifier>(); }),
        devicesProvider.overrideWith([this](Ref) -> QCoro::Task<QList<Device>> { co_return m_devices; }),
    }};
    QmlTestWindow m_ui;
};

TEST_F(AccountPages, TheBackArrowLeavesThePage)
{
    const auto pages = pagesWithABackArrow();
    // The arrow shows above another page only.
    push(aboutScreenRoute());
    // The depth is 2 here, the root page plus the about page. Each route raises it to 3 and its
    // arrow must bring it back to 2 before the next one is pushed.
    const int base = m_ui.depth();
    for (const auto &[name, route] : pages) {
        SCOPED_TRACE(name);
        push(route);
        QQuickItem *arrow = QmlTestWindow::findIn(m_ui.currentPage(), "backArrow");
        ASSERT_TRUE(arrow && arrow->isVisible());
        m_ui.click(arrow);
        EXPECT_TRUE(eventually([&] { return m_ui.depth() == base && !m_ui.stackBusy(); }));
    }
}

TEST_F(AccountPages, TheBackArrowIsAButtonNamedBackThatTabReachesAndEnterPresses)
{
    const auto pages = pagesWithABackArrow();
    push(aboutScreenRoute());
    const int base = m_ui.depth();
    for (const auto &[name, route] : pages) {
        SCOPED_TRACE(name);
        push(route);
        QQuickItem *arrow = QmlTestWindow::findIn(m_ui.currentPage(), "backArrow");
        ASSERT_TRUE(arrow && arrow->isVisible());
        EXPECT_TRUE(accessibleItem(m_ui.window(), QStringLiteral("button"), QStringLiteral("Back")));
        // Reaching the arrow by Tab is checked through this property; focus is then set directly,
        // so the key press does not depend on how many items come before the arrow.
        EXPECT_TRUE(arrow->activeFocusOnTab());
        arrow->forceActiveFocus();
        QTest::keyClick(&m_ui.window(), Qt::Key_Return);
        EXPECT_TRUE(eventually([&] { return m_ui.depth() == base && !m_ui.stackBusy(); }));
    }
}

TEST_F(AccountPages, TabNeverTakesTheKeyboardOutOfSight)
{
    // A short window, so that both pages scroll.
    m_ui.window().resize(420, 300);
    // The scene gets the same size as the window, so the layout and the window bounds used by
    // `cutOffBy` agree.
    m_ui.scene()->setSize(QSizeF(420, 300));
    // Adds d3 to d8, making eight devices with the two the fixture starts with, before the page
    // that lists them is pushed.
    for (int more = 3; more <= 8; ++more)
        m_devices << device(QByteArray("d" + QByteArray::number(more)).constData(), "Laptop", false);
    // Qt Quick gives items active focus only in a focused window; without this the Tab presses
    // would have nothing to move.
    m_ui.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_ui.window()));
    const std::vector<std::pair<const char *, Route>> longPages{{"settings", settingsScreenRoute()}, {"devices", devicesScreenRoute()}};
    for (const auto &[name, route] : longPages) {
        SCOPED_TRACE(name);
        push(route);
        QStringList reached;
        QStringList hidden;
        for (int press = 0; press < 24; ++press) {
            QTest::keyClick(&m_ui.window(), Qt::Key_Tab);
            QQuickItem *focused = m_ui.window().activeFocusItem();
            // Focus may also pass through items outside the page, or rest nowhere. Those presses
            // use up some of the 24 but are not recorded.
            if (!focused || !m_ui.currentPage()->isAncestorOf(focused))
                continue;
            reached << focused->objectName();
            if (const QString by = cutOffBy(focused); !by.isEmpty())
                hidden << QStringLiteral("%1 by %2").arg(focused->objectName(), by);
        }
        // Keeps the check below from passing on an empty list: at least five stops inside the page
        // must have been recorded. Repeated stops count again.
        EXPECT_GT(reached.size(), 4) << reached.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(QStringLiteral("; ")).toStdString();
    }
}

TEST_F(AccountPages, SevenVersionTapsOpenTheLogViewer)
{
    push(aboutScreenRoute());
    QQuickItem *version = m_ui.find("versionText");
    ASSERT_TRUE(version);
    for (int tap = 1; tap <= 6; ++tap) {
        m_ui.click(version);
        QTest::qWait(20);
    }
    // A page that must not open cannot be polled for, so the test gives it time to appear before
    // checking that six taps left the depth at 2.
    QTest::qWait(100);
    EXPECT_EQ(m_ui.depth(), 2);
    m_ui.click(version);
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 3 && !m_ui.stackBusy(); }));
    QQuickItem *log = m_ui.currentPage();
    ASSERT_TRUE(log);
    EXPECT_TRUE(QmlTestWindow::findIn(log, "logList"));
    // This test hands the engine no lines, so the viewer is expected to show its empty message.
    EXPECT_TRUE(QmlTestWindow::findIn(log, "emptyLog")->isVisible());
}

TEST_F(AccountPages, TheRenameDialogKeepsFiftyCharactersAndEnterSavesNothing)
{
    push(devicesScreenRoute());
    QQuickItem *page = m_ui.currentPage();
    ASSERT_TRUE(eventually([&] { return m_ui.find("deviceTile") != nullptr; }));
    QObject *model = page->property("viewModel").value<QObject *>();
    ASSERT_TRUE(model);
    // Opens the dialog through the view model by method name, without going through the tile's
    // menu. The id d2 belongs to "Phone", which the field must then hold.
    QMetaObject::invokeMethod(model, "rename", Q_ARG(QString, QStringLiteral("d2")));

    QQuickItem *field = nullptr;
    // The condition also assigns `field`, and waits for focus because the typed keys go to
    // whichever item has it.
    ASSERT_TRUE(eventually([&] { return (field = m_ui.find("renameField")) && field->hasActiveFocus(); }));
    EXPECT_EQ(field->property("text").toString(), "Phone");
    field->setProperty("text", QString());
    // Types ten characters more than fit: the first 50 stay, the other 10 are dropped and the
    // counter reads 50/50.
    for (int key = 0; key < 60; ++key)
        QTest::keyClick(&m_ui.window(), 'a');
    EXPECT_EQ(field->property("text").toString(), QString(50, QLatin1Char('a')));
    EXPECT_EQ(m_ui.find("renameCounter")->property("text").toString(), "50/50");

    // Return and the keypad's Enter are separate key codes, so both are tried. The wait then gives
    // a closing dialog time to vanish before the field is looked up afresh.
    QTest::keyClick(&m_ui.window(), Qt::Key_Return);
    QTest::keyClick(&m_ui.window(), Qt::Key_Enter);
    QTest::qWait(100);
    ASSERT_TRUE(m_ui.find("renameField"));
    EXPECT_TRUE(m_ui.find("renameField")->isVisible());

    // A tap outside closes it without a result.
    QTest::mouseClick(&m_ui.window(), Qt::LeftButton, Qt::NoModifier, QPoint(210, 620));
    // The click is 20 px above the window's bottom edge. Closing has to remove the field
    // altogether, as a merely hidden one might still be found.
    EXPECT_TRUE(eventually([&] { return m_ui.find("renameField") == nullptr; }));
}

TEST_F(AccountPages, TheLogViewerFollowsNewLinesButNotARollingList)
{
    // Builds lines numbered from 1, such as "a 1 [Info] ...". The same count with another prefix
    // therefore changes the text of the lines but not how many there are.
    auto lines = [](int count, const char *prefix) {
        QStringList made;
        for (int line = 1; line <= count; ++line)
            made.append(QStringLiteral("%1 %2 [Info] accepted tcp:127.0.0.1:443").arg(QLatin1String(prefix)).arg(line));
        return made;
    };
    engine().showLines(lines(3, "a"));
    push(logScreenRoute());
    QQuickItem *list = QmlTestWindow::findIn(m_ui.currentPage(), "logList");
    ASSERT_TRUE(list);
    ASSERT_TRUE(eventually([&] { return list->isVisible(); }));

    engine().showLines(lines(49, "a"));
    // A list short enough to fit is at its end and its beginning at once, so both properties are
    // needed to prove that it really scrolled.
    EXPECT_TRUE(eventually([&] { return list->property("atYEnd").toBool() && !list->property("atYBeginning").toBool(); }))
        << "more lines scroll to the end";

    // A full list that only replaces lines keeps its count, and the reader's place.
    list->setProperty("contentY", list->property("originY").toDouble() - list->property("topMargin").toDouble());
    // The topmost position is `originY` less the top margin, for example 0 - 8 = -8. Being there
    // first is what gives the next check its meaning.
    ASSERT_TRUE(eventually([&] { return list->property("atYBeginning").toBool(); }));
    engine().showLines(lines(49, "b"));
    // Leaves time for an unwanted scroll to start, since the list is already at the top and
    // polling would succeed at once.
    QTest::qWait(400);
    EXPECT_TRUE(list->property("atYBeginning").toBool());

    // Going from 49 to 50 lines changes the count, which brings the list to its end even though
    // the reader was at the top.
    engine().showLines(lines(50, "c"));
    EXPECT_TRUE(eventually([&] { return list->property("atYEnd").toBool(); })) << "one line more follows again";
}

TEST_F(AccountPages, ALongDeviceLabelIsCutAndItsBadgesAndMenuStayInTheTile)
{
    // The two devices cover both badges: the current one shows the this-device badge, the web one
    // the web-login badge.
    Device web = device("d2", "The family laptop in the study that everybody uses for homework and games", false);
    web.platform = QStringLiteral("web");
    m_devices = {device("d1", "My personal workstation with a name much longer than the row", true), web};
    push(devicesScreenRoute());
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("deviceTile") != nullptr; }));

    const QList<QQuickItem *> tiles = QmlTestWindow::findAllIn(m_ui.currentPage(), "deviceTile");
    ASSERT_EQ(tiles.size(), 2);
    for (QQuickItem *tile : tiles) {
        QQuickItem *label = QmlTestWindow::findIn(tile, "deviceLabel");
        QQuickItem *menu = QmlTestWindow::findIn(tile, "deviceMenuButton");
        // Picks the badge this tile should show; its visibility is still checked below, which
        // matters for the web tile.
        const bool current = QmlTestWindow::findIn(tile, "thisDeviceBadge")->isVisible();
        QQuickItem *badge = QmlTestWindow::findIn(tile, current ? "thisDeviceBadge" : "webLoginBadge");
        ASSERT_TRUE(label && menu && badge);
        EXPECT_TRUE(label->property("truncated").toBool()) << label->property("text").toString().toStdString();
        EXPECT_TRUE(badge->isVisible());
        // Scene coordinates make the edges comparable even if the items have different parents.
        // The order from left to right must be label, badge, menu button, tile edge, with no
        // overlap.
        const QRectF tileRect = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
        const QRectF badgeRect = badge->mapRectToScene(QRectF(0, 0, badge->width(), badge->height()));
        const QRectF menuRect = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
        const QRectF labelRect = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
        EXPECT_LE(labelRect.right(), badgeRect.left());
        EXPECT_LE(badgeRect.right(), menuRect.left());
        EXPECT_LE(menuRect.right(), tileRect.right());
        // A label squeezed to nothing would satisfy the order checks above, so a minimum width is
        // required too.
        EXPECT_GT(labelRect.width(), 40) << "the label keeps room to be read";
    }
}

TEST_F(AccountPages, AScreenReaderIsToldEachDeviceAndWhoseMenuAButtonOpensInsideTheWindow)
{
    push(devicesScreenRoute());
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("deviceMenuButton") != nullptr; }));

    const QStringList texts = accessibleTexts(m_ui.window());
    for (const char *text : {"Ann's PC", "This device", "Phone"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << " is not read: " << texts.join(" | ").toStdString();
    // The button's name does not say which device it acts on, so the description has to carry the
    // label.
    QAccessibleInterface *menuButton = accessibleItem(m_ui.window(), "button", "Device actions");
    ASSERT_NE(menuButton, nullptr);
    EXPECT_EQ(menuButton->text(QAccessible::Description), "Ann's PC");

    QQuickItem *button = m_ui.findShown("deviceMenuButton");
    QTest::mouseClick(&m_ui.window(), Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("renameAction") != nullptr; }));
    QQuickItem *rename = m_ui.findShown("renameAction");
    // Maps the action's right edge into the scene, so a menu running past the window's right side
    // fails.
    EXPECT_LE(rename->mapToScene(QPointF(rename->width(), 0)).x(), m_ui.window().width());
}

TEST_F(AccountPages, TheKeyboardComesBackToTheMenuButtonWhenTheMenuOrTheRenameDialogCloses)
{
    push(devicesScreenRoute());
    QQuickItem *button = nullptr;
    ASSERT_TRUE(eventually([&] { return (button = m_ui.findShown("deviceMenuButton")) != nullptr; }));
    // Computed once while the button is at rest, and used for both openings of the menu.
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    // Returns whether the menu appeared, leaving the assertion to the test body so that a failure
    // stops the test itself.
    const auto openMenu = [&] {
        QTest::mouseClick(&m_ui.window(), Qt::LeftButton, {}, centre);
        return eventually([&] { return m_ui.findShown("renameAction") != nullptr; });
    };

    ASSERT_TRUE(openMenu());
    QTest::keyClick(&m_ui.window(), Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return button->hasActiveFocus(); })) << "after the menu";

    ASSERT_TRUE(openMenu());
    QQuickItem *rename = m_ui.findShown("renameAction");
    QTest::mouseClick(&m_ui.window(), Qt::LeftButton, {}, rename->mapToScene(QPointF(rename->width() / 2, rename->height() / 2)).toPoint());
    QQuickItem *field = nullptr;
    ASSERT_TRUE(eventually([&] { return (field = m_ui.find("renameField")) && field->hasActiveFocus(); }));
    QTest::keyClick(&m_ui.window(), Qt::Key_Escape);
    // The dialog was opened from a menu entry that is gone by now, so focus must return to the
    // button behind it. Both conditions are polled together because removal and focus may settle
    // at different moments.
    EXPECT_TRUE(eventually([&] { return m_ui.find("renameField") == nullptr && button->hasActiveFocus(); }))
        << "after the dialog";
}

TEST_F(AccountPages, ALabelThatFitsIsShownWhole)
{
    // Fractional text widths once rounded down by the row cut the last letters of such labels.
    m_devices = {device("d1", "Study desktop", true), device("d2", "Debian GNU/Linux 12", false)};
    push(devicesScreenRoute());
    // The device list comes from a coroutine, so the labels may not exist as soon as the page has
    // been pushed.
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("deviceLabel") != nullptr; }));
    const QList<QQuickItem *> labels = QmlTestWindow::findAllIn(m_ui.currentPage(), "deviceLabel");
    ASSERT_EQ(labels.size(), 2);
    // `truncated` turns true once any text is elided, so losing even the last letter fails here.
    // It is the counterpart of the long-label test, which requires the same property to be true.
    for (QQuickItem *label : labels)
        EXPECT_FALSE(label->property("truncated").toBool()) << label->property("text").toString().toStdString();
}

}  // namespace
