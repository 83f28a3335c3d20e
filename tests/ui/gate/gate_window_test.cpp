/*
 * Runs the authentication gate in a real window, from the introduction through sign-in,
 * registration and the device limit dialog to the tabbed shell. Each test first prepares the
 * backend routes or stored sign-in it needs, then calls open(), which builds the provider scope
 * and shows the gate. From there it clicks, types or sends keys and polls until the expected page
 * or control appears. Results are read from the QML items, the requests recorded by the fake
 * backend and the accessibility tree. Which page the gate shows first depends on the stored
 * introduction flag and sign-in.
 */
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/ui/accessible_tree.h"
#include "fixtures/ui/qml_test_window.h"
#include "integration/backend_client/backend_client_fixture.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/timing_providers.h"
#include "state/root_scope.h"
#include "unit/gate/gate_doubles.h"
#include "views/app_hosts.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// The gate as the root view shows it, in a real window under Xvfb, over the real sign-in state and
// the fake backend; the gate's outside services only record.
class GateWindow : public BackendClientTest {
protected:
    // Call this after the routes and the stored sign-in are set, since the gate acts on them once
    // it is shown. A failed assertion in here leaves only this function, not the test that called
    // it.
    void open(bool introductionSeen = true)
    {
        // With false the key is left absent, as on a first start, rather than written as false.
        if (introductionSeen)
            m_preferences->setBool(QStringLiteral("hasSeenOnboarding"), true);
        m_root = std::make_unique<RootScope>(std::vector<ProviderOverride>{
            authServiceProvider.overrideWithValue(m_authService),
            preferencesStoreProvider.overrideWithValue(m_preferences),
            // The shell's home card reads the stored node selection.
            secureStoreProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()),
            systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
            appLifecycleProvider.overrideWithValue(m_lifecycle),
            gateServicesProvider.overrideWithValue(m_services),
        });
        ASSERT_TRUE(m_ui.show({"AuthGate {}", QSize(480, 800), true}));
    }

    void TearDown() override
    {
        // The window closes before the scope is reset, so that no page is left reading providers
        // from a destroyed scope.
        m_ui.close();
        m_root.reset();
    }

    QString page() const
    {
        // An empty string stands for a gate that is not there yet. pageIs() is then false, so the
        // tests can poll it from the start.
        QQuickItem *screen = m_ui.find("gateScreen");
        return screen ? screen->property("source").toString() : QString();
    }
    // Compares only the end of the source URL, so the folder of the QML file does not matter.
    bool pageIs(const char *name) const { return page().endsWith(QString::fromLatin1(name) + QStringLiteral(".qml")); }

    // Has to be declared before m_services, which is given its address and must not outlive it.
    QStringList m_events;
    std::shared_ptr<AuthService> m_authService = makeService();
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<FakeAppLifecycle> m_lifecycle = std::make_shared<FakeAppLifecycle>();
    std::shared_ptr<RecordingGateServices> m_services = std::make_shared<RecordingGateServices>(&m_events);
    std::unique_ptr<RootScope> m_root;
    // Declared last and so destroyed first, before the scope and the services its pages use.
    QmlTestWindow m_ui;
};

TEST_F(GateWindow, TheLastIntroductionPageHidesSkipAndGetStartedMovesOn)
{
    open(false);
    ASSERT_TRUE(eventually([&] { return pageIs("OnboardingScreen") && m_ui.shown("onboardingNext"); }));
    EXPECT_TRUE(m_ui.shown("onboardingSkip"));
    // Three steps lead from the first of four pages to the last, whose dot is onboardingDot3
    // because the dots count from 0. The pause lets one page change finish before the next click.
    for (int page = 0; page < 3; ++page) {
        m_ui.click("onboardingNext");
        QTest::qWait(350);
    }
    ASSERT_TRUE(eventually([&] { return m_ui.shown("onboardingStart"); }));
    EXPECT_TRUE(eventually([&] { return !m_ui.shown("onboardingSkip"); }));
    EXPECT_FALSE(m_ui.find("onboardingSkip")->isEnabled()) << "a hidden Skip takes no taps";
    ASSERT_TRUE(m_ui.find("onboardingDot3"));
    // The current page's dot is the wide one. The width is polled because it need not have its
    // final value as soon as the page changes.
    EXPECT_TRUE(eventually([&] { return m_ui.find("onboardingDot3")->width() == 22; }));

    m_ui.click("onboardingStart");
    EXPECT_TRUE(eventually([&] { return pageIs("LoginScreen"); }));
    // open(false) left this flag unset. Finishing the introduction has to store it, or the
    // introduction would come up again at the next start.
    EXPECT_EQ(m_preferences->getBool(QStringLiteral("hasSeenOnboarding")), true);
}

TEST_F(GateWindow, EnterSignsNothingInAndThePasswordStaysMaskedUntilTheEye)
{
    // The route gives a stray sign-in request a definite answer; the test itself expects that none
    // is sent.
    m_backend.route("POST", api("/auth/login"), FakeReply::json(401, R"({"message":"Wrong password"})"));
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("LoginScreen") && m_ui.shown("loginPassword"); }));
    m_ui.type("loginUsername", "demo");
    QTest::keyClick(&m_ui.window(), Qt::Key_Return);
    m_ui.type("loginPassword", "demo-pass");
    QTest::keyClick(&m_ui.window(), Qt::Key_Return);
    // Qt reports the main Return key and the keypad's Enter as different keys, so both are tried.
    QTest::keyClick(&m_ui.window(), Qt::Key_Enter);
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
    // request time to show up.
    QTest::qWait(300);
    EXPECT_TRUE(m_backend.requestsTo("POST", api("/auth/login")).isEmpty());

    QQuickItem *password = m_ui.find("loginPassword");
    // One bullet (U+2022) for each of the nine characters of demo-pass.
    EXPECT_EQ(password->property("displayText").toString(), QString(9, QChar(0x2022)));
    m_ui.click("passwordEye");
    EXPECT_TRUE(eventually([&] { return password->property("displayText").toString() == "demo-pass"; }));
    m_ui.click("passwordEye");
    EXPECT_TRUE(eventually([&] { return password->property("displayText").toString() == QString(9, QChar(0x2022)); }));
}

TEST_F(GateWindow, TheFullAccountsDeviceChoiceIgnoresAnOutsideClickAndItsConfirmReachesTheShell)
{
    // The account allows one device and already has one, so the login is answered with 409 and the
    // list of devices to choose from.
    m_backend.route("POST", api("/auth/login"),
                    FakeReply::json(409, R"({"code":"DEVICE_LIMIT_REACHED","role":"free","limit":1,)"
                                         R"("devices":[{"id":"dev-old","label":"Old laptop","model":"Windows 10 Home"}]})"));
    m_backend.route("POST", api("/auth/kick-and-login"), FakeReply::json(200, signInAnswer(validToken(), "r1")));
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("LoginScreen") && m_ui.shown("loginPassword"); }));
    m_ui.type("loginUsername", "full");
    m_ui.type("loginPassword", "full-pass");
    m_ui.click("loginButton");
    ASSERT_TRUE(eventually([&] { return m_ui.shown("conflictConfirm"); }));
    // Lets the dialog finish opening; a click or Escape sent too early would not test the open
    // dialog.
    QTest::qWait(300);

    // A point in the window's top left corner, outside the dialog. Escape is the other usual way
    // to dismiss a popup.
    m_ui.click(QPointF(8, 8));
    QTest::keyClick(&m_ui.window(), Qt::Key_Escape);
    // A dialog that was wrongly closing gets time to disappear before the check.
    QTest::qWait(300);
    ASSERT_TRUE(m_ui.shown("conflictConfirm")) << "only its buttons close it";
    EXPECT_TRUE(m_ui.find("conflictConfirm")->isEnabled());

    // No box is ticked by the test, yet dev-old is in the request below: the only device comes
    // already selected.
    m_ui.click("conflictConfirm");
    ASSERT_TRUE(eventually([&] { return pageIs("MainShell"); }));
    const QList<RecordedRequest> kicks = m_backend.requestsTo("POST", api("/auth/kick-and-login"));
    ASSERT_EQ(kicks.size(), 1);
    // A plain text match, so it relies on the body being written as compact JSON without spaces.
    EXPECT_TRUE(kicks.first().body.contains(R"("kickDeviceIds":["dev-old"])"));
}

TEST_F(GateWindow, AGuestsMePushesLoginAndClosingItLeavesHome)
{
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("LoginScreen") && m_ui.shown("guestButton"); }));
    m_ui.click("guestButton");
    ASSERT_TRUE(eventually([&] { return pageIs("MainShell") && m_ui.shown("meTabButton"); }));
    QObject *shellTabs = m_ui.find("shellTabs");
    ASSERT_TRUE(shellTabs);
    // Kept to compare by address at the end: a Home tab that had been rebuilt would be a different
    // item.
    QQuickItem *home = m_ui.find("homeTab");

    // For a guest this button pushes a page on the root stack instead of switching tabs. The depth
    // goes to 2 while the tab index stays 0, so the pop uncovers Home.
    m_ui.click("meTabButton");
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2; }));
    EXPECT_EQ(shellTabs->property("currentIndex").toInt(), 0);
    AppHosts::of(&m_ui.engine())->navigator()->pop();
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 1; }));
    EXPECT_EQ(shellTabs->property("currentIndex").toInt(), 0);
    EXPECT_EQ(m_ui.find("homeTab"), home) << "the Home tab is the same page";
}

TEST_F(GateWindow, SwitchingTabsKeepsEveryPageMounted)
{
    // With a stored sign-in and a /users/me answer the gate goes to the shell without passing the
    // login page.
    storeSignIn(validToken(), "r1");
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson().dump())));
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("MainShell") && m_ui.shown("plansTabButton"); }));
    // Both pages are looked up before the first switch and again after the last one. Equal
    // pointers show that switching only changes which page is visible and does not recreate it.
    QQuickItem *home = m_ui.find("homeTab");
    QQuickItem *plans = m_ui.find("plansTab");
    m_ui.click("plansTabButton");
    ASSERT_TRUE(eventually([&] { return m_ui.find("shellTabs")->property("currentIndex").toInt() == 1; }));
    m_ui.click("homeTabButton");
    ASSERT_TRUE(eventually([&] { return m_ui.find("shellTabs")->property("currentIndex").toInt() == 0; }));
    EXPECT_EQ(m_ui.find("homeTab"), home);
    EXPECT_EQ(m_ui.find("plansTab"), plans);
    EXPECT_EQ(m_ui.depth(), 1);
}

TEST_F(GateWindow, TheTabBarKeepsItsHeightAtTheBottomOfAWideWindow)
{
    storeSignIn(validToken(), "r1");
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson().dump())));
    open();
    m_ui.window().resize(1280, 720);
    // The scene is given the new size directly as well, so the layout is computed for the full
    // 1280 by 720.
    m_ui.scene()->setSize(QSizeF(1280, 720));
    ASSERT_TRUE(eventually([&] { return pageIs("MainShell") && m_ui.shown("homeTabButton"); }));
    QQuickItem *tab = m_ui.find("homeTabButton");
    QQuickItem *pages = m_ui.find("shellTabs");
    // A height of 0 means the bar has not been laid out yet; more than 64 means it has stretched
    // with the window.
    ASSERT_TRUE(eventually([&] { return tab->height() > 0 && tab->height() <= 64; })) << tab->height();
    // The button's lower edge in scene coordinates has to meet the window's bottom at 720, give or
    // take one pixel.
    EXPECT_NEAR(tab->mapToScene(QPointF(0, tab->height())).y(), 720, 1);
    // The pages get what the bar leaves: 720 less at most 64, less one pixel for rounding, so at
    // least 655.
    EXPECT_GE(pages->height(), 720 - 64 - 1);
}

TEST_F(GateWindow, TheSignInPageIsReadAndWalkedByTabInReadingOrder)
{
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("LoginScreen") && m_ui.shown("loginPassword"); }));
    // Comparing whole lists checks the order as well as the content, so a control that is added,
    // renamed or moved fails here.
    EXPECT_EQ(accessibleControls(m_ui.window()), (QList<AccessibleItem>{
                                                     {"edit", "Username", true, true},
                                                     {"edit", "Password", true, true},
                                                     {"button", "Show password", true, true},
                                                     {"check box", "Remember me", true, true},
                                                     {"button", "Sign In", true, true},
                                                     {"button", "Don't have an account? Register", true, true},
                                                     {"button", "Browse as guest", true, true},
                                                 }));
    EXPECT_TRUE(accessibleTexts(m_ui.window()).contains("Welcome back"));
    m_ui.find("loginUsername")->forceActiveFocus();
    // The chain lists the stops after the focused one and ends where it began, so starting from
    // Username it opens with Password and closes with Username.
    EXPECT_EQ(tabChain(m_ui.window()), (QStringList{"Password", "Show password", "Remember me", "Sign In",
                                                    "Don't have an account? Register", "Browse as guest", "Username"}));
}

TEST_F(GateWindow, ThePasswordIsMarkedAsOneAndItsEyeIsAControlThatNamesWhatItDoes)
{
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("LoginScreen") && m_ui.shown("loginPassword"); }));
    m_ui.type("loginPassword", "demo-pass");
    QAccessibleInterface *password = accessibleItem(m_ui.window(), "edit", "Password");
    ASSERT_TRUE(password);
    EXPECT_TRUE(password->state().passwordEdit);
    const QString dots(9, QChar(0x2022));
    // A screen reader can get the text as the value or through the text interface, so both have to
    // give the nine bullets and not the password.
    EXPECT_EQ(password->text(QAccessible::Value), dots);
    ASSERT_TRUE(password->textInterface());
    EXPECT_EQ(password->textInterface()->text(0, password->textInterface()->characterCount()), dots);
    ASSERT_TRUE(accessibleItem(m_ui.window(), "button", "Show password"));
    m_ui.find("passwordEye")->forceActiveFocus();
    QTest::keyClick(&m_ui.window(), Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return accessibleItem(m_ui.window(), "button", "Hide password") != nullptr; }));
    // 0 is TextInput.Normal, the echo mode that shows the typed text.
    EXPECT_EQ(m_ui.find("loginPassword")->property("echoMode").toInt(), 0) << "shown after one press";
    // Looked up afresh after the toggle instead of reusing the interface obtained before it.
    password = accessibleItem(m_ui.window(), "edit", "Password");
    EXPECT_EQ(password->text(QAccessible::Value), "demo-pass") << "what the screen shows";
    EXPECT_FALSE(password->state().passwordEdit);

    // The eye still has the focus from before, so Space reaches it without another move. Return
    // showed the password and Space hides it, which covers both keys.
    QTest::keyClick(&m_ui.window(), Qt::Key_Space);
    EXPECT_TRUE(eventually([&] { return accessibleItem(m_ui.window(), "button", "Show password") != nullptr; }));
}

TEST_F(GateWindow, RegisterAndSignInAreReachedByTabAndOpenedByTheKeyboard)
{
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("LoginScreen") && m_ui.shown("registerLink"); }));
    // Starts one stop before the register link, so that a single Tab lands on it and Return opens
    // it.
    m_ui.find("loginButton")->forceActiveFocus();
    QTest::keyClick(&m_ui.window(), Qt::Key_Tab);
    QTest::keyClick(&m_ui.window(), Qt::Key_Return);
    // Waits for the page transition to end as well; otherwise the list below could be read while
    // the stack is still moving.
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy() && m_ui.shown("signInLink"); }));

    EXPECT_EQ(accessibleControls(m_ui.window()), (QList<AccessibleItem>{
                                                     {"edit", "Username", true, true},
                                                     {"edit", "Password", true, true},
                                                     {"button", "Show password", true, true},
                                                     {"edit", "Referral Code (optional)", true, true},
                                                     {"button", "Create Account", true, false},
                                                     {"button", "Already have an account? Sign In", true, true},
                                                 }));
    QAccessibleInterface *create = accessibleItem(m_ui.window(), "button", "Create Account");
    ASSERT_TRUE(create);
    EXPECT_TRUE(create->state().disabled) << "Qt 6.4 alone reports it enabled";
    m_ui.find("registerInvite")->forceActiveFocus();
    // Only two steps are asked for. From the referral field the next stop is the sign-in link, and
    // then the walk wraps round to Username.
    EXPECT_EQ(tabChain(m_ui.window(), 2), (QStringList{"Already have an account? Sign In", "Username"}))
        << "the disabled Create Account is passed over";
    m_ui.find("signInLink")->forceActiveFocus();
    QTest::keyClick(&m_ui.window(), Qt::Key_Space);
    EXPECT_TRUE(eventually([&] { return m_ui.depth() == 1 && !m_ui.stackBusy(); }));
}

TEST_F(GateWindow, AFailedSignInLeavesItsErrorOnTheBus)
{
    m_backend.route("POST", api("/auth/login"), FakeReply::json(401, R"({"message":"Wrong password"})"));
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("LoginScreen") && m_ui.shown("loginPassword"); }));
    m_ui.type("loginUsername", "demo");
    m_ui.type("loginPassword", "nope");
    m_ui.find("loginButton")->forceActiveFocus();
    // Return does submit when the button itself has the focus, unlike in the two text fields.
    QTest::keyClick(&m_ui.window(), Qt::Key_Return);
    // The answer arrives asynchronously, so the texts are read again on each poll. If the message
    // never comes, the failure prints the texts that were there.
    EXPECT_TRUE(eventually([&] { return accessibleTexts(m_ui.window()).contains("Wrong password"); }))
        << accessibleTexts(m_ui.window()).join(" | ").toStdString();
}

TEST_F(GateWindow, TheIntroductionsPanelsAreReadAndItsButtonsNamed)
{
    open(false);
    ASSERT_TRUE(eventually([&] { return pageIs("OnboardingScreen") && m_ui.shown("onboardingNext"); }));
    const QStringList texts = accessibleTexts(m_ui.window());
    EXPECT_TRUE(texts.contains("Blazing fast")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Hand-picked global nodes — smooth video and live streams, even on mobile data."));
    const QList<AccessibleItem> controls = accessibleControls(m_ui.window());
    EXPECT_TRUE(controls.contains(AccessibleItem{"button", "Skip", true, true}));
    EXPECT_TRUE(controls.contains(AccessibleItem{"button", "Next", true, true}));
    m_ui.find("onboardingNext")->forceActiveFocus();
    QTest::keyClick(&m_ui.window(), Qt::Key_Space);
    // Space on the focused Next button has to act like a click and move the pager from index 0 to
    // 1.
    EXPECT_TRUE(eventually([&] { return m_ui.find("onboardingPager")->property("currentIndex").toInt() == 1; }));
}

TEST_F(GateWindow, EachDeviceBoxIsNamedByItsDeviceAndItsDetails)
{
    // Two devices against a limit of one, so that the boxes' names and their order can both be
    // checked.
    m_backend.route("POST", api("/auth/login"),
                    FakeReply::json(409, R"({"code":"DEVICE_LIMIT_REACHED","role":"vip","limit":1,)"
                                         R"("devices":[{"id":"dev-a","label":"Old laptop","model":"Windows 10 Home"},)"
                                         R"({"id":"dev-b","label":"Phone","model":"Pixel 7"}]})"));
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("LoginScreen") && m_ui.shown("loginPassword"); }));
    m_ui.type("loginUsername", "full");
    m_ui.type("loginPassword", "full-pass");
    m_ui.click("loginButton");
    ASSERT_TRUE(eventually([&] { return m_ui.shown("conflictConfirm"); }));
    QStringList boxes;
    const auto listBoxes = [&] {
        // The lambda runs once per poll. Without clearing, one box on the first poll and two on
        // the next would add up to three and never match the expected two. After a successful poll
        // the list holds just the two names.
        boxes.clear();
        for (const AccessibleItem &item : accessibleControls(m_ui.window())) {
            // The sign-in page under the dialog keeps its own box.
            if (item.role == "check box" && item.name != "Remember me")
                boxes.append(item.name);
        }
        return boxes.size() == 2;
    };
    ASSERT_TRUE(eventually(listBoxes)) << boxes.join(" | ").toStdString();
    // The boxes follow the order of the answer, with dev-a first. The label leads the name and the
    // details come after the comma.
    EXPECT_TRUE(boxes.at(0).startsWith("Old laptop, ")) << boxes.at(0).toStdString();
    EXPECT_TRUE(boxes.at(0).contains("Windows 10 Home")) << boxes.at(0).toStdString();
    EXPECT_TRUE(boxes.at(1).startsWith("Phone, ")) << boxes.at(1).toStdString();
    EXPECT_TRUE(accessibleTexts(m_ui.window()).contains("Device limit reached"));
    const QList<AccessibleItem> controls = accessibleControls(m_ui.window());
    EXPECT_TRUE(controls.contains(AccessibleItem{"button", "Cancel", true, true}));
}

TEST_F(GateWindow, TheHomeAndPlansTabsDrawTheirIconOutlinedUntilChosen)
{
    storeSignIn(validToken(), "r1");
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson().dump())));
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("MainShell") && m_ui.shown("plansTabButton"); }));
    // True only when the outlined icon is visible and the filled one is not; two icons drawn over
    // each other do not count as outlined.
    const auto outlined = [&](const char *tab) {
        QQuickItem *button = m_ui.find(tab);
        return QmlTestWindow::findIn(button, "tabIconOutlined")->isVisible() &&
               !QmlTestWindow::findIn(button, "tabIconFilled")->isVisible();
    };
    // Home is the tab chosen at the start. After the click on Plans the two results have to swap.
    EXPECT_FALSE(outlined("homeTabButton"));
    EXPECT_TRUE(outlined("plansTabButton"));
    m_ui.click("plansTabButton");
    ASSERT_TRUE(eventually([&] { return m_ui.find("shellTabs")->property("currentIndex").toInt() == 1; }));
    EXPECT_TRUE(outlined("homeTabButton"));
    EXPECT_FALSE(outlined("plansTabButton"));
    const QList<AccessibleItem> controls = accessibleControls(m_ui.window());
    // Either role is accepted for a tab button; what matters is that its name is exposed.
    for (const char *name : {"Home", "Plans", "Me"})
        EXPECT_TRUE(controls.contains(AccessibleItem{"tab", name, true, true}) ||
                    controls.contains(AccessibleItem{"button", name, true, true}))
            << name;
}

TEST_F(GateWindow, ASnackMessageStandsAboveTheTabBar)
{
    storeSignIn(validToken(), "r1");
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson().dump())));
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("MainShell") && m_ui.shown("plansTabButton"); }));
    QmlSnackbarHost *snackbar = AppHosts::of(&m_ui.engine())->snackbar();
    QQuickItem *tab = m_ui.find("plansTabButton");
    // The inset lifts the message off the window's bottom edge, so it has to be at least as tall
    // as the tab bar's button. It is polled because the shell may set it only after its layout.
    EXPECT_TRUE(eventually([&] { return snackbar->bottomInset() >= tab->height(); })) << snackbar->bottomInset();
    m_ui.close();
    // The shell has to give its inset back when it goes, or later messages would float above a bar
    // that no longer exists.
    EXPECT_EQ(snackbar->bottomInset(), 0);
}

}  // namespace
