/*
 * Checks the two sets of update hooks, for the gate and for the about screen, against one provider
 * container and one update service. The backend's manifest answer becomes the current offer
 * through a refresh, both screens read that shared offer, and clearing it takes it from both. The
 * anonymous check is the exception: it hands its offer to the caller and leaves the current one as
 * it was. Dialogs go to a presenter that holds them open until the test closes them, so a test can
 * see whether a hook really waits.
 */
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/ui/held_dialog_presenter.h"
#include "integration/update/update_backend_fixture.h"
#include "providers/app_update_providers.h"
#include "providers/preferences_store_provider.h"
#include "providers/timing_providers.h"
#include "screens/about/about_update_check.h"
#include "screens/gate/gate_update_hooks.h"
#include "screens/update/manifest_about_update_check.h"
#include "screens/update/update_service_gate_hooks.h"
#include "state/root_scope.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// Just enough for an offer: there are no mirrors or signatures, and "abc" is no real digest. That
// suffices because no test here starts the update itself.
QByteArray manifestJson(const char *action)
{
    return QByteArray::fromStdString(
        Json{{"action", action}, {"versionCode", 9}, {"versionName", "1.0.9"}, {"sha256", "abc"}}.dump());
}

// The update hooks of the sign-in screens and the about screen, joined to the update service and the
// current offer as the running client joins them, against the fake backend.
class UpdateHooksTest : public UpdateBackendTest {
protected:
    // The overrides read m_service and m_timers, so both must stay declared before m_root.
    UpdateHooksTest()
        : m_root(std::vector<ProviderOverride>{
              appUpdateServiceProvider.overrideWithValue(m_service),
              preferencesStoreProvider.overrideWithValue(std::shared_ptr<PreferencesStore>(m_preferences)),
              timerSourceProvider.overrideWithValue(std::shared_ptr<TimerSource>(m_timers)),
              gateUpdateHooksProvider.overrideWith(
                  [](Ref ref) -> std::shared_ptr<GateUpdateHooks> { return std::make_shared<UpdateServiceGateHooks>(ref); }),
              aboutUpdateCheckProvider.overrideWith([] { return std::make_unique<ManifestAboutUpdateCheck>(); }),
          })
    {
    }

    // All reads go through this one container, so the gate hooks and the about check see the same
    // offer.
    ProviderContainer &container() { return m_root.container(); }
    std::shared_ptr<GateUpdateHooks> hooks() { return container().read(gateUpdateHooksProvider); }
    bool aboutOffersUpdate() { return container().read(aboutUpdateCheckProvider); }

    void answer(const char *path, const FakeReply &reply) { m_backend.route("GET", api(QString::fromLatin1(path)), reply); }

    std::shared_ptr<AppUpdateService> m_service = makeUpdateService();
    std::shared_ptr<VirtualTimerSource> m_timers = std::make_shared<VirtualTimerSource>(&m_clock);
    RootScope m_root;
    HeldDialogPresenter m_presenter;
};

TEST_F(UpdateHooksTest, TheAnonymousCheckGivesTheOfferWithItsManifestAndLeavesTheCurrentOneAlone)
{
    // The last row pairs a FORCE body with status 500: a failed answer gives no offer, whatever
    // its body says.
    const struct {
        FakeReply reply;
        UpdateOfferAction action;
    } cases[] = {
        {FakeReply::json(200, manifestJson("OPTIONAL")), UpdateOfferAction::optional},
        {FakeReply::json(200, manifestJson("FORCE")), UpdateOfferAction::force},
        {FakeReply::json(200, manifestJson("NONE")), UpdateOfferAction::none},
        {FakeReply::json(500, manifestJson("FORCE")), UpdateOfferAction::none},
    };
    for (const auto &c : cases) {
        answer("/app-version/manifest/anonymous", c.reply);
        const UpdateOffer offer = runTask(hooks()->checkAnonymous());
        EXPECT_EQ(offer.action, c.action) << int(c.action);
        // The pointer form of any_cast yields null when another type is stored, so a wrong type
        // fails the assertion instead of throwing.
        const auto *manifest = std::any_cast<AppUpdateManifest>(&offer.manifest);
        ASSERT_TRUE(manifest) << "the dialog gets the manifest itself";
        // The two rows without an offer still carry a manifest, but its version name is left open.
        if (c.action != UpdateOfferAction::none) {
            EXPECT_EQ(manifest->versionName, "1.0.9");
        }
        // Checked in each round, since a check that stored its result would show up here as the
        // offer of that row.
        EXPECT_EQ(hooks()->currentManifest().action, UpdateOfferAction::none);
    }
}

TEST_F(UpdateHooksTest, RefreshesSetTheCurrentOfferThatTheAboutScreenFollowsAndClearingDropsIt)
{
    EXPECT_FALSE(aboutOffersUpdate());
    answer("/app-version/manifest", FakeReply::json(200, manifestJson("FORCE")));
    runTask(hooks()->refreshAuthenticated());
    EXPECT_EQ(hooks()->currentManifest().action, UpdateOfferAction::force);
    EXPECT_TRUE(aboutOffersUpdate());

    // Clearing is local: the about screen must follow at once, with no new answer from the
    // backend.
    hooks()->clearManifest();
    EXPECT_EQ(hooks()->currentManifest().action, UpdateOfferAction::none);
    EXPECT_FALSE(aboutOffersUpdate());

    answer("/app-version/manifest/anonymous", FakeReply::json(200, manifestJson("OPTIONAL")));
    runTask(hooks()->refreshAnonymous());
    EXPECT_EQ(hooks()->currentManifest().action, UpdateOfferAction::optional);
    EXPECT_TRUE(aboutOffersUpdate());

    // This refresh goes through the about screen's own notifier. A NONE answer replaces the
    // optional offer, so a refresh can withdraw an offer as well as make one.
    answer("/app-version/manifest", FakeReply::json(200, manifestJson("NONE")));
    runTask(container().notifier(aboutUpdateCheckProvider).refreshAuthenticated());
    EXPECT_FALSE(aboutOffersUpdate());
    // Refreshing never opens a dialog by itself, not even for a forced offer.
    EXPECT_TRUE(m_presenter.requests.isEmpty());
}

TEST_F(UpdateHooksTest, TheUpdateDialogOpensForAnOfferWithAManifestAndUntilItCloses)
{
    const QString dialogPage = QStringLiteral("qrc:/qt/qml/Marvu/screens/update/UpdateDialog.qml");

    // An offer that carries no manifest of the update service opens nothing.
    runTask(hooks()->showDialog(m_presenter, UpdateOffer{UpdateOfferAction::force, QString()}, std::nullopt));
    // The offer above says force but holds a QString where the manifest belongs, so the action
    // alone is not enough to open the dialog.
    EXPECT_TRUE(m_presenter.requests.isEmpty());

    answer("/app-version/manifest", FakeReply::json(200, manifestJson("OPTIONAL")));
    runTask(hooks()->refreshAuthenticated());
    // The task is kept rather than run to its end, because it cannot finish until the presenter
    // closes the dialog.
    auto gateDialog = hooks()->showDialog(m_presenter, hooks()->currentManifest(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_presenter.requests.size() == 1; }, 5000));
    EXPECT_EQ(m_presenter.requests[0].page.toString(), dialogPage);
    EXPECT_FALSE(gateDialog.isReady()) << "the gate waits for the dialog";
    m_presenter.closeNext(QVariant());
    // Returns now that the dialog is closed; before closeNext it would have waited in vain.
    runTask(std::move(gateDialog));

    auto aboutDialog = container().notifier(aboutUpdateCheckProvider).showUpdateDialog(m_presenter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_presenter.requests.size() == 2; }, 5000));
    EXPECT_EQ(m_presenter.requests[1].page.toString(), dialogPage);
    m_presenter.closeNext(QVariant());
    runTask(std::move(aboutDialog));

    hooks()->clearManifest();
    runTask(container().notifier(aboutUpdateCheckProvider).showUpdateDialog(m_presenter));
    // The count stays at the two dialogs opened above.
    EXPECT_EQ(m_presenter.requests.size(), 2) << "no offer, no dialog";
}

}  // namespace
