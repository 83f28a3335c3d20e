/*
 * Plays the user against the update dialog in a shown window, while the download behind it talks
 * to a fake server. Each test builds an offer, starts UpdateDialog::showIfNeeded as a detached
 * coroutine and polls a flag that the coroutine sets once the dialog has ended. Clicks and key
 * presses go in between, and the waits around them let the event loop run so that the dialog can
 * move on. SetUp puts the route and the provider overrides in place before it shows the window.
 */
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/ui/qml_test_window.h"
#include "integration/update/update_backend_fixture.h"
#include "providers/app_update_providers.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/timing_providers.h"
#include "screens/update/update_dialog.h"
#include "state/root_scope.h"
#include "utils/spawn_detached.h"
#include "views/app_hosts.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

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
        // English is fixed here because a test compares the error text word for word.
        m_root = std::make_unique<RootScope>(std::vector<ProviderOverride>{
            appUpdateServiceProvider.overrideWithValue(makeUpdateService()),
            preferencesStoreProvider.overrideWithValue(std::shared_ptr<PreferencesStore>(m_preferences)),
            systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
            timerSourceProvider.overrideWithValue(std::shared_ptr<TimerSource>(std::make_shared<VirtualTimerSource>())),
        });
        ASSERT_TRUE(m_ui.show({"Item {}", QSize(480, 760)}));
    }

    void TearDown() override { m_ui.close(); }

    // Offers the update in the window's dialog host; true once the offer has ended.
    std::shared_ptr<bool> show(AppUpdateManifest manifest)
    {
        auto ended = std::make_shared<bool>(false);
        // The lambda captures nothing and takes what it needs as parameters: a coroutine keeps its
        // parameters in its own frame, while captures would die with the temporary closure at the
        // end of this statement.
        spawnDetached([](ScreenContext context, AppUpdateManifest manifest, std::shared_ptr<bool> ended) -> QCoro::Task<void> {
            co_await UpdateDialog::showIfNeeded(context, std::move(manifest));
            *ended = true;
        }(AppHosts::contextOf(&m_ui.engine()), std::move(manifest), ended));
        return ended;
    }

    // Declared before m_ui, so the window is destroyed first and the scope outlives it.
    std::unique_ptr<RootScope> m_root;
    QmlTestWindow m_ui;
};

TEST_F(UpdateDialogWindow, AForcedOfferIgnoresEscapeAndOutsideClicksUntilItsRunFails)
{
    AppUpdateManifest manifest = offer(package(1000), {mirrorUrl(m_originA, "/missing.zip")});
    manifest.action = UpdateAction::force;
    bool ended = false;
    spawnDetached([&]() -> QCoro::Task<void> {
        co_await UpdateDialog::showIfNeeded(AppHosts::contextOf(&m_ui.engine()), manifest);
        ended = true;
    });
    ASSERT_TRUE(eventually([&] { return m_ui.shown("updateNow"); }, 10000));
    EXPECT_FALSE(m_ui.shown("updateLater"));
    QTest::qWait(300);  // past the popup's entrance

    // A point in the corner of the 480 by 760 window, outside the dialog.
    m_ui.click(QPointF(10, 10));
    QTest::keyClick(&m_ui.window(), Qt::Key_Escape);
    // That nothing happens can't be polled for, so a wrong close gets 300 ms to show before the
    // checks.
    QTest::qWait(300);
    EXPECT_TRUE(m_ui.shown("updateNow"));
    EXPECT_FALSE(ended);

    m_ui.click("updateNow");
    // The only mirror answers 404, so the run fails and the dialog brings up Later, which it hid
    // until now.
    ASSERT_TRUE(eventually([&] { return m_ui.shown("updateError") && m_ui.shown("updateLater"); }, 10000));
    EXPECT_EQ(m_ui.find("updateError")->property("text").toString(), "All mirrors failed. Please try again later.");
    // An outside click still does nothing for a forced offer; Escape now closes it.
    m_ui.click(QPointF(10, 10));
    QTest::qWait(300);
    EXPECT_FALSE(ended);
    QTest::keyClick(&m_ui.window(), Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return ended; }, 10000));
}

TEST_F(UpdateDialogWindow, DecliningAnOptionalOfferRaisesNoScriptErrorWhileTheDialogCloses)
{
    QList<QQmlError> errors;
    QObject::connect(&m_ui.engine(), &QQmlEngine::warnings, [&](const QList<QQmlError> &warnings) { errors += warnings; });
    const std::pair<const char *, std::function<void()>> declines[] = {
        {"Later", [&] { m_ui.click("updateLater"); }},
        {"Escape", [&] { QTest::keyClick(&m_ui.window(), Qt::Key_Escape); }},
        {"a tap outside", [&] { m_ui.click(QPointF(10, 10)); }},
    };
    for (const auto &decline : declines) {
        SCOPED_TRACE(decline.first);
        errors.clear();
        const std::shared_ptr<bool> ended = show(offer(package(1000), {mirrorUrl(m_originA, "/missing.zip")}));
        ASSERT_TRUE(eventually([&] { return m_ui.shown("updateLater"); }, 10000));
        QTest::qWait(300);  // past the popup's entrance

        decline.second();
        ASSERT_TRUE(eventually([&] { return *ended; }, 10000));
        // The flag only tells that the offer has ended. The dialog's items may still be closing,
        // and a binding that fails does so in that stretch, so the round lasts until they are
        // gone.
        ASSERT_TRUE(eventually([&] { return !m_ui.find("updateLater"); }, 10000));
        // Runs the pending deleteLater calls now, so an error raised by them is in the list before
        // it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(errors.isEmpty()) << errors.size() << " errors, the first: " << errors.value(0).toString().toStdString();
    }
}
}  // namespace
