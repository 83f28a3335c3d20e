/*
 * Drives the redeem page by keyboard and through the accessibility interface, to check how its
 * packages are announced, reached and chosen. Setup stores a sign-in, routes the backend's
 * answers, builds the provider scope, shows an empty root page and pushes the redeem page over it.
 * The tests then compare the tab order with and without a chosen package, and press packages in
 * several ways while watching the model's selection. The routes have to be in place before the
 * page is pushed, because it loads its data from them.
 */
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/ui/accessible_tree.h"
#include "fixtures/ui/qml_test_window.h"
#include "integration/membership/membership_screen_fixture.h"
#include "providers/secure_store_provider.h"
#include "screens/redeem/redeem_screen_model.h"
#include "screens/screen_routes.h"
#include "state/root_scope.h"
#include "views/app_hosts.h"

#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

const QString shortPackage = QStringLiteral("7 days, 70 credits");
// Both texts are matched exactly, as accessible names and as the tiles' text. The saving agrees
// with the prices: 70 credits for 7 days is 10 a day, 30 days at that rate would be 300, and 240
// is 20% less.
const QString longPackage = QStringLiteral("30 days, 240 credits, Save 20%");

// The redeem page over another page in a real, active window with Qt's accessibility on, for a
// user with 100 credits and two packages, one of them beyond the balance.
class RedeemPackagesOnTheBus : public MembershipScreenTest {
protected:
    void SetUp() override
    {
        // The same user goes into the stored sign-in and the /users/me answer, so a refresh of the
        // profile leaves the balance at 100. That covers the 70 credits of p7 but not the 240 of
        // p30.
        Json user = userJson();
        user["credits"] = 100;
        storeSignIn(validToken(), QStringLiteral("r1"), user);
        m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(user.dump())));
        answer("GET", "/credits/packages", 200,
               R"({"packages":[{"id":"p7","days":7,"credits":70},{"id":"p30","days":30,"credits":240}]})");
        answer("GET", "/credits/history", 200, R"({"transactions":[]})");
        answer("GET", "/referrals/stats", 200, "{}");
        m_root = std::make_unique<RootScope>(std::vector<ProviderOverride>{
            authServiceProvider.overrideWithValue(m_authService),
            preferencesStoreProvider.overrideWithValue(m_preferences),
            systemLanguageProvider.overrideWithValue(m_language),
            timerSourceProvider.overrideWithValue(m_timers),
            appLifecycleProvider.overrideWithValue(m_lifecycle),
            secureStoreProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()),
        });
        ASSERT_TRUE(m_ui.show({"Item {}", QSize(420, 760), true}));
        ASSERT_TRUE(accessibilityOn()) << "run inside with_accessibility_bus.sh";
        AppHosts::of(&m_ui.engine())->navigator()->push(redeemScreenRoute());
        ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy() && model() && model()->packagesState() == "data"; }));
        // The model can have its data before the tiles exist, so the two tiles are awaited
        // separately.
        ASSERT_TRUE(eventually([&] { return m_ui.findAllIn(m_ui.currentPage(), "packageTile").size() == 2; }));
    }

    void TearDown() override
    {
        // The window goes first, while the services that the base fixture tears down are still
        // there for its pages.
        m_ui.close();
        MembershipScreenTest::TearDown();
    }

    RedeemScreenModel *model() const
    {
        // Null when there is no page or the page has no such view model, which lets setup poll
        // this while the push is under way.
        QQuickItem *page = m_ui.currentPage();
        return page ? page->property("viewModel").value<RedeemScreenModel *>() : nullptr;
    }

    // The named stops of Tab's walk round the page, read from the back arrow on.
    QStringList namedTabOrder()
    {
        QStringList chain = tabChain(m_ui.window());
        const qsizetype start = chain.indexOf(QStringLiteral("Back"));
        // Rotates the ring so that it starts at Back: with Back at index 2, the two stops before
        // it move to the end. At index 0, or when Back is missing, the list stays as it is.
        if (start > 0)
            chain = chain.mid(start) + chain.first(start);
        chain.removeIf([](const QString &name) { return name.startsWith(QLatin1Char('<')); });
        return chain;
    }

    // Tabs until the package of that name has the keyboard.
    QQuickItem *tabToPackage(const QString &name)
    {
        // Tab is pressed before looking, so a package that already has the keyboard is found again
        // only after a full round of the page.
        for (int step = 0; step < 20; ++step) {
            QTest::keyClick(&m_ui.window(), Qt::Key_Tab);
            QQuickItem *focused = m_ui.window().activeFocusItem();
            if (focused && focused->objectName() == QLatin1String("packageTile") && focused->property("text").toString() == name)
                return focused;
        }
        return nullptr;
    }

    std::unique_ptr<RootScope> m_root;
    QmlTestWindow m_ui;
};

TEST_F(RedeemPackagesOnTheBus, EachPackageIsARadioButtonNamedByItsTextThatTabReachesInReadingOrder)
{
    for (const QString &name : {shortPackage, longPackage}) {
        SCOPED_TRACE(name.toStdString());
        QAccessibleInterface *accessible = accessibleItem(m_ui.window(), QStringLiteral("radio button"), name);
        ASSERT_TRUE(accessible);
        EXPECT_TRUE(accessible->state().focusable);
        EXPECT_FALSE(accessible->state().checked);
    }

    // The redeem button waits for an affordable package: Tab passes over it until then.
    const struct {
        const char *chosen;
        QStringList order;
    } cases[] = {
        {nullptr, {"Back", shortPackage, longPackage, "Credit history"}},
        {"p7", {"Back", shortPackage, longPackage, "Redeem now", "Credit history"}},
    };
    // The rows share one page and a choice persists, so the row without a choice has to come
    // first.
    for (const auto &one : cases) {
        SCOPED_TRACE(one.chosen ? one.chosen : "none chosen");
        if (one.chosen)
            model()->select(QString::fromLatin1(one.chosen));
        EXPECT_EQ(namedTabOrder(), one.order);
    }
}

TEST_F(RedeemPackagesOnTheBus, SpaceEnterAndAScreenReadersPressEachChooseThePackageOnceAndItKeepsTheKeyboard)
{
    const struct {
        const char *how;
        QString package;
        const char *id;
        int changes;  // how often the choice changes: once, or never for the package already chosen
        std::function<void(QQuickWindow &, QQuickItem *)> press;
    } cases[] = {
        {"Space", longPackage, "p30", 1, [](QQuickWindow &window, QQuickItem *) { QTest::keyClick(&window, Qt::Key_Space); }},
        {"Enter", shortPackage, "p7", 1, [](QQuickWindow &window, QQuickItem *) { QTest::keyClick(&window, Qt::Key_Return); }},
        {"screen reader", longPackage, "p30", 1,
         [](QQuickWindow &, QQuickItem *tile) {
             QAccessible::queryAccessibleInterface(tile)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
        {"Space on the chosen one", longPackage, "p30", 0, [](QQuickWindow &window, QQuickItem *) { QTest::keyClick(&window, Qt::Key_Space); }},
    };
    // Each row starts from the choice the one before it left: none, p30, p7, p30. The last row
    // therefore presses a package that is already chosen and expects no change.
    for (const auto &one : cases) {
        SCOPED_TRACE(one.how);
        QQuickItem *tile = tabToPackage(one.package);
        ASSERT_TRUE(tile);
        // The ring shows where the keyboard is.
        QQuickItem *ring = QmlTestWindow::findIn(tile, "focusRing");
        ASSERT_TRUE(ring);
        EXPECT_TRUE(ring->isVisible());

        // Created after the tabbing, so it counts only what the press causes.
        QSignalSpy changes(model(), &RedeemScreenModel::changed);
        one.press(m_ui.window(), tile);
        EXPECT_TRUE(eventually([&] { return model()->selectedId() == QLatin1String(one.id); }));
        // Leaves time for a second, unwanted change to arrive before the count. In the last row
        // the wait above returns at once, as the id already matches.
        QTest::qWait(50);
        EXPECT_EQ(changes.size(), one.changes);
        EXPECT_EQ(m_ui.window().activeFocusItem(), tile);
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(tile)->state().checked);
    }
}

}  // namespace
