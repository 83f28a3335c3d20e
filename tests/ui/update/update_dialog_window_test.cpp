#include "fixtures/timing/virtual_timer_source.h"
#include "integration/update/update_backend_fixture.h"
#include "l10n/locale_notifier.h"
#include "main/app_root_view.h"
#include "providers/app_update_providers.h"
#include "providers/preferences_store_provider.h"
#include "providers/timing_providers.h"
#include "screens/update/update_dialog.h"
#include "state/root_scope.h"
#include "utils/spawn_detached.h"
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

// The dialog host of the root view in a real window, with the update service against the fake
// backend: a forced offer whose only mirror answers 404.
class UpdateDialogWindow : public UpdateBackendTest {
protected:
    void SetUp() override
    {
        m_backend.route("GET", "/missing.zip", FakeReply::text(404, "no"));
        m_root = std::make_unique<RootScope>(std::vector<ProviderOverride>{
            appUpdateServiceProvider.overrideWithValue(makeUpdateService()),
            preferencesStoreProvider.overrideWithValue(std::shared_ptr<PreferencesStore>(m_preferences)),
            systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
            timerSourceProvider.overrideWithValue(std::shared_ptr<TimerSource>(std::make_shared<VirtualTimerSource>())),
        });
        registerAppQmlTypes();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine);
        component.setData(R"(
            import QtQuick
            import Marvu
            Item {
                DialogHost { presenter: AppHosts.dialogs }
            })", QUrl(QStringLiteral("qrc:/update_dialog_window_test.qml")));
        m_scene = qobject_cast<QQuickItem *>(component.create());
        ASSERT_TRUE(m_scene) << component.errorString().toStdString();
        m_window.resize(480, 760);
        m_scene->setParentItem(m_window.contentItem());
        m_scene->setSize(QSizeF(480, 760));
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    void TearDown() override { delete m_scene; }

    QQuickItem *find(const char *name) const { return m_scene->findChild<QQuickItem *>(QString::fromLatin1(name)); }
    bool shown(const char *name) const { return find(name) && find(name)->isVisible(); }
    void click(QPointF at) { QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, at.toPoint()); }
    void clickOn(QQuickItem *item) { click(item->mapToScene(QPointF(item->width() / 2, item->height() / 2))); }
    static bool eventually(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }

    std::unique_ptr<RootScope> m_root;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    QQuickItem *m_scene = nullptr;
};

TEST_F(UpdateDialogWindow, AForcedOfferIgnoresEscapeAndOutsideClicksUntilItsRunFails)
{
    AppUpdateManifest manifest = offer(package(1000), {mirrorUrl(m_originA, "/missing.zip")});
    manifest.action = UpdateAction::force;
    bool ended = false;
    spawnDetached([&]() -> QCoro::Task<void> {
        co_await UpdateDialog::showIfNeeded(AppHosts::contextOf(&m_engine), manifest);
        ended = true;
    });
    ASSERT_TRUE(eventually([&] { return shown("updateNow"); }));
    EXPECT_FALSE(shown("updateLater"));
    QTest::qWait(300);  // past the popup's entrance

    click(QPointF(10, 10));
    QTest::keyClick(&m_window, Qt::Key_Escape);
    QTest::qWait(300);
    EXPECT_TRUE(shown("updateNow"));
    EXPECT_FALSE(ended);

    clickOn(find("updateNow"));
    ASSERT_TRUE(eventually([&] { return shown("updateError") && shown("updateLater"); }));
    EXPECT_EQ(find("updateError")->property("text").toString(), "All mirrors failed. Please try again later.");
    // An outside click still does nothing for a forced offer; Escape now closes it.
    click(QPointF(10, 10));
    QTest::qWait(300);
    EXPECT_FALSE(ended);
    QTest::keyClick(&m_window, Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return ended; }));
}

}  // namespace
