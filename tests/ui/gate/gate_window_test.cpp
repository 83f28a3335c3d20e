#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "integration/backend_client/backend_client_fixture.h"
#include "l10n/locale_notifier.h"
#include "main/app_root_view.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/timing_providers.h"
#include "state/root_scope.h"
#include "unit/gate/gate_doubles.h"
#include "views/app_hosts.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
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
    void open(bool introductionSeen = true)
    {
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
        registerAppQmlTypes();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine);
        component.setData(R"(
            import QtQuick
            import Marvu
            Item {
                property alias stack: stack
                NavigatorStack { id: stack; anchors.fill: parent; navigator: AppHosts.navigator; initialItem: AuthGate {} }
                DialogHost { presenter: AppHosts.dialogs }
            })", QUrl(QStringLiteral("qrc:/gate_window_test.qml")));
        m_scene = qobject_cast<QQuickItem *>(component.create());
        ASSERT_TRUE(m_scene) << component.errorString().toStdString();
        m_window.resize(480, 800);
        m_scene->setParentItem(m_window.contentItem());
        m_scene->setSize(QSizeF(480, 800));
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        // Typed keys go to the focused field of the active window.
        m_window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    void TearDown() override
    {
        delete m_scene;
        m_root.reset();
    }

    static bool eventually(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }

    int depth() const { return m_scene->property("stack").value<QObject *>()->property("depth").toInt(); }

    // Repeated items are found only through the visual tree.
    static QQuickItem *findIn(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }

    QQuickItem *find(const char *name) const
    {
        const QString wanted = QString::fromLatin1(name);
        if (auto *found = m_scene->findChild<QQuickItem *>(wanted))
            return found;
        QQuickItem *root = m_window.contentItem()->parentItem() ? m_window.contentItem()->parentItem() : m_window.contentItem();
        return findIn(root, wanted);
    }

    bool shown(const char *name) const
    {
        QQuickItem *item = find(name);
        return item && item->isVisible() && item->opacity() > 0;
    }

    void click(QPointF at) { QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, at.toPoint()); }

    void click(const char *name)
    {
        QQuickItem *item = find(name);
        ASSERT_TRUE(item) << name;
        ASSERT_TRUE(item->isVisible()) << name;
        click(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
    }

    void type(const char *field, const char *text)
    {
        click(field);
        for (const char *key = text; *key; ++key)
            QTest::keyClick(&m_window, *key);
    }

    QString page() const { return find("gateScreen") ? find("gateScreen")->property("source").toString() : QString(); }
    bool pageIs(const char *name) const { return page().endsWith(QString::fromLatin1(name) + QStringLiteral(".qml")); }

    QStringList m_events;
    std::shared_ptr<AuthService> m_authService = makeService();
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<FakeAppLifecycle> m_lifecycle = std::make_shared<FakeAppLifecycle>();
    std::shared_ptr<RecordingGateServices> m_services = std::make_shared<RecordingGateServices>(&m_events);
    std::unique_ptr<RootScope> m_root;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    QQuickItem *m_scene = nullptr;
};

TEST_F(GateWindow, TheLastIntroductionPageHidesSkipAndGetStartedMovesOn)
{
    open(false);
    ASSERT_TRUE(eventually([&] { return pageIs("OnboardingScreen") && shown("onboardingNext"); }));
    EXPECT_TRUE(shown("onboardingSkip"));
    for (int page = 0; page < 3; ++page) {
        click("onboardingNext");
        QTest::qWait(350);
    }
    ASSERT_TRUE(eventually([&] { return shown("onboardingStart"); }));
    EXPECT_TRUE(eventually([&] { return !shown("onboardingSkip"); }));
    EXPECT_FALSE(find("onboardingSkip")->isEnabled()) << "a hidden Skip takes no taps";
    ASSERT_TRUE(find("onboardingDot3"));
    EXPECT_TRUE(eventually([&] { return find("onboardingDot3")->width() == 22; }));

    click("onboardingStart");
    EXPECT_TRUE(eventually([&] { return pageIs("LoginScreen"); }));
    EXPECT_EQ(m_preferences->getBool(QStringLiteral("hasSeenOnboarding")), true);
}

TEST_F(GateWindow, EnterSignsNothingInAndThePasswordStaysMaskedUntilTheEye)
{
    m_backend.route("POST", api("/auth/login"), FakeReply::json(401, R"({"message":"Wrong password"})"));
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("LoginScreen") && shown("loginPassword"); }));
    type("loginUsername", "demo");
    QTest::keyClick(&m_window, Qt::Key_Return);
    type("loginPassword", "demo-pass");
    QTest::keyClick(&m_window, Qt::Key_Return);
    QTest::keyClick(&m_window, Qt::Key_Enter);
    QTest::qWait(300);
    EXPECT_TRUE(m_backend.requestsTo("POST", api("/auth/login")).isEmpty());

    QQuickItem *password = find("loginPassword");
    EXPECT_EQ(password->property("displayText").toString(), QString(9, QChar(0x2022)));
    click("passwordEye");
    EXPECT_TRUE(eventually([&] { return password->property("displayText").toString() == "demo-pass"; }));
    click("passwordEye");
    EXPECT_TRUE(eventually([&] { return password->property("displayText").toString() == QString(9, QChar(0x2022)); }));
}

TEST_F(GateWindow, TheFullAccountsDeviceChoiceIgnoresAnOutsideClickAndItsConfirmReachesTheShell)
{
    m_backend.route("POST", api("/auth/login"),
                    FakeReply::json(409, R"({"code":"DEVICE_LIMIT_REACHED","role":"free","limit":1,)"
                                         R"("devices":[{"id":"dev-old","label":"Old laptop","model":"Windows 10 Home"}]})"));
    m_backend.route("POST", api("/auth/kick-and-login"), FakeReply::json(200, signInAnswer(validToken(), "r1")));
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("LoginScreen") && shown("loginPassword"); }));
    type("loginUsername", "full");
    type("loginPassword", "full-pass");
    click("loginButton");
    ASSERT_TRUE(eventually([&] { return shown("conflictConfirm"); }));
    QTest::qWait(300);

    click(QPointF(8, 8));
    QTest::keyClick(&m_window, Qt::Key_Escape);
    QTest::qWait(300);
    ASSERT_TRUE(shown("conflictConfirm")) << "only its buttons close it";
    EXPECT_TRUE(find("conflictConfirm")->isEnabled());

    click("conflictConfirm");
    ASSERT_TRUE(eventually([&] { return pageIs("MainShell"); }));
    const QList<RecordedRequest> kicks = m_backend.requestsTo("POST", api("/auth/kick-and-login"));
    ASSERT_EQ(kicks.size(), 1);
    EXPECT_TRUE(kicks.first().body.contains(R"("kickDeviceIds":["dev-old"])"));
}

TEST_F(GateWindow, AGuestsMePushesLoginAndClosingItLeavesHome)
{
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("LoginScreen") && shown("guestButton"); }));
    click("guestButton");
    ASSERT_TRUE(eventually([&] { return pageIs("MainShell") && shown("meTabButton"); }));
    QObject *shellTabs = find("shellTabs");
    ASSERT_TRUE(shellTabs);
    QQuickItem *home = find("homeTab");

    click("meTabButton");
    ASSERT_TRUE(eventually([&] { return depth() == 2; }));
    EXPECT_EQ(shellTabs->property("currentIndex").toInt(), 0);
    AppHosts::of(&m_engine)->navigator()->pop();
    ASSERT_TRUE(eventually([&] { return depth() == 1; }));
    EXPECT_EQ(shellTabs->property("currentIndex").toInt(), 0);
    EXPECT_EQ(find("homeTab"), home) << "the Home tab is the same page";
}

TEST_F(GateWindow, SwitchingTabsKeepsEveryPageMounted)
{
    storeSignIn(validToken(), "r1");
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson().dump())));
    open();
    ASSERT_TRUE(eventually([&] { return pageIs("MainShell") && shown("plansTabButton"); }));
    QQuickItem *home = find("homeTab");
    QQuickItem *plans = find("plansTab");
    click("plansTabButton");
    ASSERT_TRUE(eventually([&] { return find("shellTabs")->property("currentIndex").toInt() == 1; }));
    click("homeTabButton");
    ASSERT_TRUE(eventually([&] { return find("shellTabs")->property("currentIndex").toInt() == 0; }));
    EXPECT_EQ(find("homeTab"), home);
    EXPECT_EQ(find("plansTab"), plans);
    EXPECT_EQ(depth(), 1);
}

TEST_F(GateWindow, TheTabBarKeepsItsHeightAtTheBottomOfAWideWindow)
{
    storeSignIn(validToken(), "r1");
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson().dump())));
    open();
    m_window.resize(1280, 720);
    m_scene->setSize(QSizeF(1280, 720));
    ASSERT_TRUE(eventually([&] { return pageIs("MainShell") && shown("homeTabButton"); }));
    QQuickItem *tab = find("homeTabButton");
    QQuickItem *pages = find("shellTabs");
    ASSERT_TRUE(eventually([&] { return tab->height() > 0 && tab->height() <= 64; })) << tab->height();
    EXPECT_NEAR(tab->mapToScene(QPointF(0, tab->height())).y(), 720, 1);
    EXPECT_GE(pages->height(), 720 - 64 - 1);
}

}  // namespace
