/*
 * Checks where keyboard focus goes when a page is popped off the root view's stack. The fixture
 * builds a provider scope with a signed-in user and in-memory stores, then shows the profile page
 * in an active window. The tests move there by real Tab presses, open a page with Space, wait for
 * the stack to settle, leave again and look at the window's active focus item. One test expects
 * the very control that opened the page, the other hides that control first and expects another
 * focusable one on the same page.
 */
#include "fixtures/home/lines_vpn_notifier.h"
#include "fixtures/home/settable_auth_notifier.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/ui/qml_test_window.h"
#include "providers/auth_provider.h"
#include "providers/device_providers.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/vpn_provider.h"
#include "state/root_scope.h"
#include "views/app_hosts.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// A signed-in user's Me page at the bottom of the root view's page stack in a real, active window:
// its entries are reached by Tab and pressed by Space, as a keyboard user does.
class PageFocusWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ui.show({"ProfileScreen {}", QSize(480, 900), true}));
        ASSERT_TRUE(eventually([&] { return m_ui.findShown("devicesEntry"); }));
    }

    void TearDown() override { m_ui.close(); }

    QQuickItem *focused() { return m_ui.window().activeFocusItem(); }

    // Tabs until the keyboard is in `target` (or on it); false when a round of Tab never gets there.
    bool tabInto(QQuickItem *target)
    {
        // Tab is pressed before the first look, so a target that already holds the focus is left
        // and has to be reached again. The bound of 60 ends the walk when the target is not in the
        // tab order.
        for (int step = 0; step < 60; ++step) {
            QTest::keyClick(&m_ui.window(), Qt::Key_Tab);
            if (focused() && (focused() == target || target->isAncestorOf(focused())))
                return true;
        }
        return false;
    }

    bool settledAt(int depth)
    {
        // The depth alone is not enough: keys sent while the stack is still busy could reach the
        // wrong page.
        return eventually([&] { return m_ui.depth() == depth && !m_ui.stackBusy(); });
    }

    static AuthState signedIn()
    {
        User user;
        user.id = QStringLiteral("u-1");
        user.username = QStringLiteral("ann");
        user.role = QStringLiteral("free");
        return AuthState(AuthStatus::authenticated, user, QStringLiteral("a"), QStringLiteral("r"));
    }

    // Declared before the window so that it is built first and destroyed last; the pages read
    // their providers from it.
    RootScope m_root{std::vector<ProviderOverride>{
        authProvider.overrideWith([] { return std::make_unique<SettableAuthNotifier>(signedIn()); }),
        preferencesStoreProvider.overrideWithValue(std::make_shared<InMemoryPreferencesStore>()),
        secureStoreProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()),
        systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
        vpnProvider.overrideWith([] { return std::make_unique<LinesVpnNotifier>(); }),
        devicesProvider.overrideWith([](Ref) -> QCoro::Task<QList<Device>> { co_return QList<Device>{}; }),
    }};
    QmlTestWindow m_ui;
};

enum class Leave { byBackArrowFromTheKeyboard, byThePageItself };

struct FocusReturnCase {
    const char *entry;  // the Me page's entry that opens the page
    Leave leave;
};

TEST_F(PageFocusWindow, APoppedPageGivesTheKeyboardBackToTheControlThatOpenedIt)
{
    const FocusReturnCase cases[] = {
        {"devicesEntry", Leave::byBackArrowFromTheKeyboard},
        {"settingsEntry", Leave::byThePageItself},
        {"appModeEntry", Leave::byBackArrowFromTheKeyboard},
    };
    for (const FocusReturnCase &one : cases) {
        SCOPED_TRACE(one.entry);
        QQuickItem *entry = m_ui.findShown(one.entry);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(tabInto(entry));
        // The focus may sit on a child of the entry, so the focused item itself is remembered.
        // QPointer turns null if that item is destroyed while the other page is open.
        const QPointer<QQuickItem> opener = focused();
        QTest::keyClick(&m_ui.window(), Qt::Key_Space);
        ASSERT_TRUE(settledAt(2));

        if (one.leave == Leave::byBackArrowFromTheKeyboard) {
            QQuickItem *arrow = QmlTestWindow::findIn(m_ui.currentPage(), "backArrow");
            ASSERT_TRUE(arrow && arrow->isVisible());
            ASSERT_TRUE(tabInto(arrow));
            QTest::keyClick(&m_ui.window(), Qt::Key_Return);
        } else {
            // Popping through the navigator involves no key press, so the return of focus cannot
            // depend on how the page was left.
            AppHosts::of(&m_ui.engine())->navigator()->pop();
        }
        ASSERT_TRUE(settledAt(1));
        // Two nulls would compare equal here; the check on opener below rules that out.
        EXPECT_EQ(focused(), opener.data()) << (focused() ? focused()->objectName().toStdString() : "no focus");
        // Focus from the keyboard comes back as such: its ring shows again.
        EXPECT_TRUE(opener && opener->property("visualFocus").toBool());
    }
}

TEST_F(PageFocusWindow, WhenTheOpenerIsGoneThePagesFirstControlHasTheKeyboard)
{
    QQuickItem *entry = m_ui.findShown("devicesEntry");
    ASSERT_TRUE(entry);
    ASSERT_TRUE(tabInto(entry));
    QTest::keyClick(&m_ui.window(), Qt::Key_Space);
    ASSERT_TRUE(settledAt(2));
    // Hidden while the other page covers it: an invisible item cannot take active focus, so the
    // page has to find another control.
    entry->setVisible(false);

    AppHosts::of(&m_ui.engine())->navigator()->pop();
    ASSERT_TRUE(settledAt(1));
    ASSERT_TRUE(focused());
    EXPECT_TRUE(m_ui.currentPage()->isAncestorOf(focused())) << focused()->objectName().toStdString();
    EXPECT_TRUE(focused()->activeFocusOnTab());
}

}  // namespace
