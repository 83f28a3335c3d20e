#include "fixtures/home/fixed_server_list_notifier.h"
#include "fixtures/home/recording_vpn_notifier.h"
#include "fixtures/home/sample_nodes.h"
#include "fixtures/home/settable_auth_notifier.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/timing/virtual_timer_source.h"
#include "l10n/locale_notifier.h"
#include "main/app_root_view.h"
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
#include "utils/clock.h"
#include "views/app_hosts.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace std::chrono_literals;

namespace {

SysMicros fixedNow()
{
    return SysMicros(std::chrono::seconds(1767225600));
}

AuthState member(const char *role, std::chrono::hours left)
{
    User user;
    user.id = QStringLiteral("u-1");
    user.username = QStringLiteral("ann");
    user.role = QString::fromLatin1(role);
    user.vipExpiresAt = IsoTime::utc(fixedNow() + left);
    return AuthState(AuthStatus::authenticated, user, QStringLiteral("a"), QStringLiteral("r"));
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
            preferencesStoreProvider.overrideWithValue(std::make_shared<InMemoryPreferencesStore>()),
            secureStoreProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()),
            systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
            timerSourceProvider.overrideWithValue(m_timers),
            appLifecycleProvider.overrideWithValue(m_lifecycle),
        });
        RootScope::current().read(vpnProvider);
        registerAppQmlTypes();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_pushes = std::make_unique<QSignalSpy>(AppHosts::of(&m_engine)->navigator(), &QmlNavigator::pushRequested);
        QQmlComponent component(&m_engine);
        component.setData(R"(
            import QtQuick
            import Marvu
            Item {
                property alias stack: stack
                NavigatorStack { id: stack; anchors.fill: parent; navigator: AppHosts.navigator; initialItem: HomeScreen {} }
                DialogHost { presenter: AppHosts.dialogs }
                SnackbarView { host: AppHosts.snackbar }
            })", QUrl(QStringLiteral("qrc:/home_window_test.qml")));
        m_scene = qobject_cast<QQuickItem *>(component.create());
        ASSERT_TRUE(m_scene) << component.errorString().toStdString();
        m_window.resize(480, 860);
        m_scene->setParentItem(m_window.contentItem());
        m_scene->setSize(QSizeF(480, 860));
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        ASSERT_TRUE(eventually([&] { return find("connectBar") != nullptr; }));
    }

    void TearDown() override
    {
        delete m_scene;
        m_root.reset();
        Clock::override(nullptr);
    }

    static bool eventually(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }

    QQuickItem *find(const QString &name) const
    {
        QQuickItem *found = nullptr;
        for (QObject *root : {static_cast<QObject *>(m_scene), static_cast<QObject *>(m_window.contentItem())}) {
            for (QQuickItem *item : root->findChildren<QQuickItem *>(name)) {
                if (item->isVisible())
                    found = item;
            }
        }
        return found;
    }

    QString textOf(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    int depth() const { return m_scene->property("stack").value<QObject *>()->property("depth").toInt(); }

    void click(QQuickItem *item)
    {
        ASSERT_TRUE(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    void click(const QString &name)
    {
        QQuickItem *item = nullptr;
        ASSERT_TRUE(eventually([&] { return (item = find(name)) != nullptr; })) << name.toStdString();
        click(item);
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
        for (QObject *child : m_scene->findChildren<QObject *>()) {
            if (child->inherits("QQuickPopupItem") && child->property("visible").toBool())
                return true;
        }
        return false;
    }

    void setVpn(const VpnState &state) { m_vpn->setState(state); }

    void type(const char *text)
    {
        for (const char *key = text; *key; ++key)
            QTest::keyClick(&m_window, *key);
    }

    ManualClock m_clock{fixedNow()};
    std::shared_ptr<VirtualTimerSource> m_timers = std::make_shared<VirtualTimerSource>(&m_clock);
    std::shared_ptr<FakeAppLifecycle> m_lifecycle = std::make_shared<FakeAppLifecycle>();
    AuthState m_auth = member("user", 0h);
    QList<Server> m_nodes = sampleNodes();
    RecordingVpnNotifier *m_vpn = nullptr;
    std::unique_ptr<RootScope> m_root;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    QQuickItem *m_scene = nullptr;
    std::unique_ptr<QSignalSpy> m_pushes;
};

TEST_F(HomeWindow, ConnectThenConnectedWithSpeedsAndATickingClock)
{
    EXPECT_EQ(textOf("statusText"), "You are not connected");
    click(QStringLiteral("connectButton"));
    ASSERT_EQ(m_vpn->connects.size(), 1);
    EXPECT_EQ(m_vpn->connects.first().serverId, "jp-1");

    VpnStateChanges up;
    up.status = VpnStatus::connected;
    up.connectedSince = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>((fixedNow() - 65s).time_since_epoch()).count());
    up.connectedServer = std::optional<Server>(m_nodes.first());
    setVpn(VpnState().copyWith(up).withRates(2048, 1536));
    EXPECT_TRUE(eventually([&] { return textOf("statusText") == "You are connected"; }));
    EXPECT_EQ(textOf("statsDownValue"), "1.5 KB/s");
    EXPECT_EQ(textOf("statsUpValue"), "2.0 KB/s");
    EXPECT_EQ(textOf("cardTitle"), "Tokyo 1");
    EXPECT_EQ(textOf("elapsedText"), "00 : 01 : 05");
    m_timers->advance(1s);
    EXPECT_TRUE(eventually([&] { return textOf("elapsedText") == "00 : 01 : 06"; }));
    ASSERT_TRUE(find("disconnectButton"));
    EXPECT_EQ(find("connectButton"), nullptr);
}

TEST_F(HomeWindow, AnOutsideClickClosesTheDisconnectQuestionAndNothingMore)
{
    VpnStateChanges up;
    up.status = VpnStatus::connected;
    setVpn(VpnState().copyWith(up));
    click(QStringLiteral("disconnectButton"));
    ASSERT_TRUE(eventually([&] { return popupOpen(); }));
    QTest::qWait(300);  // past the dialog's entrance
    QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 840));
    EXPECT_TRUE(eventually([&] { return !popupOpen(); }));
    QTest::qWait(200);
    EXPECT_TRUE(m_vpn->disconnects.isEmpty());
    EXPECT_TRUE(m_pushes->isEmpty());
    EXPECT_EQ(depth(), 1);
}

TEST_F(HomeWindow, DISABLED_AGuestIsSentToSignInExceptForSupportAndTheModeChip)
{
    static_cast<SettableAuthNotifier &>(RootScope::current().notifier(authProvider)).setState(AuthState(AuthStatus::guest));
    for (const char *name : {"connectButton", "serverCard", "fullScreenMapButton", "inviteButton"}) {
        m_pushes->clear();
        click(QString::fromLatin1(name));
        EXPECT_EQ(pushedPages(), QStringList({"LoginScreen.qml"})) << name;
    }
    m_pushes->clear();
    click(QStringLiteral("supportButton"));
    click(QStringLiteral("modeChip"));
    EXPECT_EQ(pushedPages(), QStringList({"HelpCenterScreen.qml", "AppModeScreen.qml"}));
    EXPECT_TRUE(m_vpn->connects.isEmpty());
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
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(find(QString::fromLatin1(row.item)));
        ASSERT_TRUE(accessible) << row.item;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromLatin1(row.name));
    }
}

}  // namespace
