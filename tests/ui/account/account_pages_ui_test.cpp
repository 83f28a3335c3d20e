#include "fixtures/stores/in_memory_preferences_store.h"
#include "l10n/locale_notifier.h"
#include "main/app_root_view.h"
#include "providers/device_providers.h"
#include "providers/preferences_store_provider.h"
#include "providers/vpn_provider.h"
#include "screens/screen_routes.h"
#include "state/root_scope.h"
#include "views/app_hosts.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;

namespace {

class LinesVpnNotifier final : public VpnNotifier {
public:
    void showLines(const QStringList &lines)
    {
        VpnStateChanges changes;
        changes.logLines = lines;
        setState(state().copyWith(changes));
    }
};

Device device(const char *id, const char *label, bool current)
{
    Device value;
    value.id = QString::fromLatin1(id);
    value.label = QString::fromLatin1(label);
    value.isCurrentDevice = current;
    value.platform = QStringLiteral("windows");
    return value;
}

// The root view's page stack and dialog host in a shown window, over a root scope whose engine
// and device list the test controls.
class AccountPages : public testing::Test {
protected:
    void SetUp() override
    {
        registerAppQmlTypes();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine);
        component.setData(R"(
            import QtQuick
            import Marvu
            Item {
                property alias stack: stack
                NavigatorStack { id: stack; anchors.fill: parent; navigator: AppHosts.navigator; initialItem: Item {} }
                DialogHost { presenter: AppHosts.dialogs }
            })", QUrl(QStringLiteral("qrc:/account_pages_test.qml")));
        m_scene = qobject_cast<QQuickItem *>(component.create());
        ASSERT_TRUE(m_scene) << component.errorString().toStdString();
        m_window.resize(420, 640);
        m_scene->setParentItem(m_window.contentItem());
        m_scene->setSize(QSizeF(420, 640));
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    void TearDown() override { delete m_scene; }

    void push(const Route &route)
    {
        const int before = depth();
        AppHosts::of(&m_engine)->navigator()->push(route);
        ASSERT_TRUE(eventually([&] { return depth() == before + 1 && !stack()->property("busy").toBool(); }));
    }

    QObject *stack() const { return m_scene->property("stack").value<QObject *>(); }
    int depth() const { return stack()->property("depth").toInt(); }
    QQuickItem *currentPage() const { return stack()->property("currentItem").value<QQuickItem *>(); }

    // Searched along the visual tree: list delegates and popups have no object parent there.
    static QQuickItem *findIn(QQuickItem *root, const char *name)
    {
        for (QQuickItem *child : root->childItems()) {
            if (child->objectName() == QLatin1String(name))
                return child;
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }

    QQuickItem *find(const char *name) const { return findIn(m_window.contentItem(), name); }

    void click(QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    static bool eventually(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }

    LinesVpnNotifier &engine()
    {
        return static_cast<LinesVpnNotifier &>(m_root.container().notifier(vpnProvider));
    }

    RootScope m_root{std::vector<ProviderOverride>{
        preferencesStoreProvider.overrideWithValue(std::make_shared<InMemoryPreferencesStore>()),
        systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
        vpnProvider.overrideWith([] { return std::make_unique<LinesVpnNotifier>(); }),
        devicesProvider.overrideWith([](Ref) -> QCoro::Task<QList<Device>> {
            co_return QList<Device>{device("d1", "Ann's PC", true), device("d2", "Phone", false)};
        }),
    }};
    QQmlEngine m_engine;
    QQuickWindow m_window;
    QQuickItem *m_scene = nullptr;
};

TEST_F(AccountPages, SevenVersionTapsOpenTheLogViewer)
{
    push(aboutScreenRoute());
    QQuickItem *version = find("versionText");
    ASSERT_TRUE(version);
    for (int tap = 1; tap <= 6; ++tap) {
        click(version);
        QTest::qWait(20);
    }
    QTest::qWait(100);
    EXPECT_EQ(depth(), 2);
    click(version);
    ASSERT_TRUE(eventually([&] { return depth() == 3 && !stack()->property("busy").toBool(); }));
    QQuickItem *log = currentPage();
    ASSERT_TRUE(log);
    EXPECT_TRUE(findIn(log, "logList"));
    EXPECT_TRUE(findIn(log, "emptyLog")->isVisible());
}

TEST_F(AccountPages, TheRenameDialogKeepsFiftyCharactersAndEnterSavesNothing)
{
    push(devicesScreenRoute());
    QQuickItem *page = currentPage();
    ASSERT_TRUE(eventually([&] { return find("deviceTile") != nullptr; }));
    QObject *model = page->property("viewModel").value<QObject *>();
    ASSERT_TRUE(model);
    QMetaObject::invokeMethod(model, "rename", Q_ARG(QString, QStringLiteral("d2")));

    QQuickItem *field = nullptr;
    ASSERT_TRUE(eventually([&] { return (field = find("renameField")) && field->hasActiveFocus(); }));
    EXPECT_EQ(field->property("text").toString(), "Phone");
    field->setProperty("text", QString());
    for (int key = 0; key < 60; ++key)
        QTest::keyClick(&m_window, 'a');
    EXPECT_EQ(field->property("text").toString(), QString(50, QLatin1Char('a')));
    EXPECT_EQ(find("renameCounter")->property("text").toString(), "50/50");

    QTest::keyClick(&m_window, Qt::Key_Return);
    QTest::keyClick(&m_window, Qt::Key_Enter);
    QTest::qWait(100);
    ASSERT_TRUE(find("renameField"));
    EXPECT_TRUE(find("renameField")->isVisible());

    // A tap outside closes it without a result.
    QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, QPoint(210, 620));
    EXPECT_TRUE(eventually([&] { return find("renameField") == nullptr; }));
}

}  // namespace
