/*
 * Shows one help page at a time in an active window and reads it through the keyboard and Qt's
 * accessibility interfaces, as a screen reader user would meet it. The fixture prepares the fake
 * answers, a signed-in user and the root scope before a page is created, since the pages fill
 * themselves from these. One test compares Tab's walk with a fixed list of names for each page;
 * the other presses a rating star and follows the state of the submit button. Content arrives
 * after the page does, so both poll before they check.
 */
#include "fixtures/ui/accessible_tree.h"
#include "fixtures/ui/qml_test_window.h"
#include "integration/help/help_screens_fixture.h"
#include "main/app_root_view.h"
#include "state/root_scope.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace marvu;
using namespace marvu::test;

namespace {

// The help pages (help center, announcements, service status, feedback) in a real window with Qt's
// accessibility on, signed in, over the fake backend: the order in which Tab walks them.
class HelpPagesOnTheBus : public HelpScreensTest {
protected:
    // Accessibility is turned on before any page exists, and the answers, the stored sign-in and
    // the language are set before the scope, so that nothing is read from it too early.
    void SetUp() override
    {
        useAppControlsStyle();
        ASSERT_TRUE(quickTypesThenAccessibilityOn(m_engine)) << "run inside with_accessibility_bus.sh";

        const Json faq = Json::array({Json{{"nameEn", "Account"},
                                           {"items", Json::array({Json{{"id", "q1"}, {"titleEn", "Cannot connect"}, {"contentEn", "Try another node"}}})}}});
        answer("GET", QStringLiteral("/faq"), 200, text(Json{{"categories", faq}}));
        const Json announcements = Json::array({Json{{"id", "a1"}, {"titleEn", "Maintenance tonight"}, {"contentEn", "From 23:00"},
                                                     {"category", Json{{"nameEn", "Notice"}, {"nameZh", "通知"}}}}});
        answer("GET", QStringLiteral("/announcements"), 200, text(Json{{"announcements", announcements}}));
        answer("GET", QStringLiteral("/config/public-app"), 200, R"({"statusChannelGitHub":"https://status.example/"})");
        answer("GET", QStringLiteral("/feedback/rating/mine"), 200, "null");
        answer("GET", QStringLiteral("/feedback/requests/mine"), 200, "[]");
        storeSignIn(validToken(QStringLiteral("vip")), QStringLiteral("r1"), userJson("vip"));
        m_preferences->setString(LocaleNotifier::preferenceKey, QStringLiteral("en"));
        m_root = std::make_unique<RootScope>(std::vector<ProviderOverride>{
            authServiceProvider.overrideWithValue(m_authService),
            preferencesStoreProvider.overrideWithValue(m_preferences),
            timerSourceProvider.overrideWithValue(std::shared_ptr<TimerSource>(m_timers)),
            urlLauncherProvider.overrideWithValue(std::shared_ptr<UrlLauncher>(m_launcher)),
            diagnosticExportProvider.overrideWithValue(std::shared_ptr<DiagnosticExport>(m_export)),
            mirrorServiceProvider.overrideWithValue(m_mirrors),
        });
        m_window.resize(420, 900);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        // Tab is pressed for real: the window needs the keyboard.
        m_window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Destroys the page while the engine that made it and the window that shows it are still
    // alive.
    void TearDown() override { m_page.reset(); }

    // Takes a path below the screens folder, such as "feedback/FeedbackScreen.qml". The page fills
    // the 420 x 900 window; m_page owns it, as setParentItem does not.
    void showPage(const char *file)
    {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/") + QLatin1String(file)));
        m_page.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(m_page) << component.errorString().toStdString();
        m_page->setParentItem(m_window.contentItem());
        m_page->setSize(QSizeF(420, 900));
    }

    // Tab's walk round the page once what it shows has come, read from `first` on.
    QStringList tabOrderOnceShown(const QString &first, const QString &shown)
    {
        QStringList chain;
        // The result of the wait is dropped on purpose: after a timeout, chain holds the last walk
        // seen, and the caller's comparison then fails with that walk in its message.
        eventually([&] {
            chain = tabChain(m_window);
            return chain.contains(first) && chain.contains(shown);
        });
        // Tab's walk is a ring and may be read from any point, so it is turned to begin at
        // `first`. With "Back" as first, [C, Back, A, B] has start 1 and becomes [Back, A, B] +
        // [C]. If `first` is missing, the walk is returned unturned.
        const qsizetype start = chain.indexOf(first);
        return start < 0 ? chain : chain.mid(start) + chain.first(start);
    }

    std::unique_ptr<RootScope> m_root;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_page;
};

struct TabOrderCase {
    const char *page;
    QStringList order;  // the named stops of Tab's walk, from the page's first control round to its last
};

TEST_F(HelpPagesOnTheBus, TabWalksEachPageInReadingOrder)
{
    // "Cannot connect", "Notice" and "Maintenance tonight" are texts from the answers in SetUp, so
    // those stops exist only once the replies have been shown.
    const TabOrderCase cases[] = {
        {"help_center/HelpCenterScreen.qml", {"Back", "My Tickets", "Contact Us", "Search FAQ", "Cannot connect"}},
        {"announcements/AnnouncementListScreen.qml", {"Back", "All", "Notice", "Maintenance tonight"}},
        {"service_status/ServiceStatusScreen.qml", {"Back", "Telegram", "GitHub Pages", "Paste recovery code", "Export diagnostic file"}},
        // The rating's submit button waits for a star: Tab passes over it.
        {"feedback/FeedbackScreen.qml",
         {"Back", "1 ★", "2 ★", "3 ★", "4 ★", "5 ★", "Tell us more (optional)", "One-line summary (required)", "More detail (optional)",
          "Submit request"}},
    };
    for (const TabOrderCase &tab : cases) {
        SCOPED_TRACE(tab.page);
        showPage(tab.page);
        // The first and last stops serve as the sign that the page is complete; a walk taken
        // earlier would lack the loaded rows.
        const QStringList chain = tabOrderOnceShown(tab.order.first(), tab.order.last());
        QStringList named;
        for (const QString &name : chain) {
            // Entries that begin with '<' are left out of the comparison but still appear in the
            // failure message, which prints the whole chain.
            if (!name.startsWith(QLatin1Char('<')))
                named.append(name);
        }
        EXPECT_EQ(named, tab.order) << chain.join(QStringLiteral(" | ")).toStdString();
        // The old page has to leave the window before the next is created, or its controls would
        // be part of the next walk.
        m_page.reset();
    }
}

TEST_F(HelpPagesOnTheBus, TheRatingsSubmitIsAnnouncedDisabledUntilAStarIsChosenAndTheChosenStarIsChecked)
{
    showPage("feedback/FeedbackScreen.qml");
    QQuickItem *submit = nullptr;
    ASSERT_TRUE(eventually([&] { return (submit = QmlTestWindow::findIn(m_page.get(), "submitRating")); }));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(submit);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Submit rating");
    EXPECT_TRUE(accessible->state().disabled);

    QQuickItem *star = QmlTestWindow::findIn(m_page.get(), "star4");
    ASSERT_TRUE(star);
    // The star is pressed through its accessibility action, the way a screen reader does it, so
    // this also proves that the action reaches the rating and not just the mouse handler.
    QAccessible::queryAccessibleInterface(star)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(eventually([&] { return !QAccessible::queryAccessibleInterface(submit)->state().disabled; }));
    // The reader is told the rating given: the fourth star is the chosen one.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(star)->role(), QAccessible::RadioButton);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(star)->state().checked);
    // The stars act as one choice out of five: choosing the fourth must leave its neighbour
    // unchecked.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(QmlTestWindow::findIn(m_page.get(), "star5"))->state().checked);
}

}  // namespace
