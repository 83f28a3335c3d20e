/*
 * Spends credits on VIP time through the redeem screen model and checks the outcome in three
 * places: the snackbar, the signed-in user and the credit history. A second test covers an account
 * that may not redeem, first at the screen and then at the backend itself. SetUp only starts the
 * backend and points the client at it; each test picks its account with signIn(), which builds the
 * client and must come before context().
 */
#include "fixtures/demo_backend/demo_backend_process.h"
#include "fixtures/demo_backend/demo_client_scope.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/ui/held_dialog_presenter.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/credits_providers.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/server_list_reload_provider.h"
#include "providers/timing_providers.h"
#include "screens/credit_history/credit_history_screen_model.h"
#include "screens/redeem/redeem_screen_model.h"
#include "services/auth_service.h"
#include "services/credits_service.h"
#include "services/device_identity_service.h"
#include "services/qt_http_client.h"
#include "services/system_device_info_source.h"
#include "state/provider_container.h"
#include "support/run_task.h"
#include "utils/build_config.h"
#include "utils/service_exception.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

class DemoCreditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_backend.start(5000);
        BuildConfig config = BuildConfig::builtIn();
        config.defaultBaseUrl = m_backend.clientEnvironment().value(QStringLiteral("MARVU_API_BASE"));
        config.builtInMirrorBases = {};
        BuildConfig::override(config);
    }

    void TearDown() override
    {
        // The client goes first, while the configuration it was built under is still in place.
        m_scope.reset();
        BuildConfig::reset();
    }

    void signIn(const QString &username, const QString &password)
    {
        // A new store for each sign-in, so no saved session can be picked up in place of the login
        // below.
        const auto store = std::make_shared<InMemorySecureStore>();
        m_auth = test::demoAuthService(store);
        m_scope = test::demoClientScope(m_auth, store);
        m_signIn = m_scope->listen(authProvider, [](const auto &, const AuthState &) {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_scope->read(authProvider).status() != AuthStatus::unknown; }, 5000));
        ASSERT_TRUE(runTask(m_scope->notifier(authProvider).login(username, password)));
    }

    // Hands out plain pointers to members of the fixture. Screen models are locals of the test
    // body and end before TearDown drops the container.
    ScreenContext context() { return {m_scope.get(), &m_navigator, &m_dialogs, &m_snackbar}; }

    DemoBackendProcess m_backend{QStringLiteral(MARVU_DEMO_BACKEND)};
    // Kept beside the container so that a test can call a service directly under the same session.
    std::shared_ptr<AuthService> m_auth;
    std::unique_ptr<ProviderContainer> m_scope;
    ProviderSubscription m_signIn;
    FakeNavigator m_navigator;
    HeldDialogPresenter m_dialogs;
    FakeSnackbarHost m_snackbar;
};

TEST_F(DemoCreditsTest, DemoRedeemsSevenDaysAndTheSessionAndHistoryShowIt)
{
    signIn("demo", "demo-pass");
    // The starting balance for the sums below: 300 less the 70 of the seven-day package leaves
    // 230.
    ASSERT_EQ(m_scope->read(authProvider).user()->credits, 300);
    RedeemScreenModel redeem;
    redeem.start(context());
    ASSERT_TRUE(QTest::qWaitFor([&] { return redeem.packagesState() == "data"; }, 5000));
    ASSERT_EQ(redeem.packages().size(), 3);
    EXPECT_EQ(redeem.packages()[2].toMap()["saving"].toString(), "Save 33%");
    redeem.select("vip_7d");
    ASSERT_TRUE(redeem.buttonEnabled());
    redeem.redeem();
    // redeem() only starts the request; the snackbar and the user are looked at once the model is
    // no longer busy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !redeem.busy(); }, 10000));
    ASSERT_EQ(m_snackbar.shown.size(), 1);
    EXPECT_TRUE(m_snackbar.shown.first().text.startsWith("Redeemed! VIP until ")) << m_snackbar.shown.first().text.toStdString();
    EXPECT_EQ(m_snackbar.shown.first().tone, SnackTone::success);

    // Read from the auth provider and not from the screen, which shows that the purchase reached
    // the session shared by the whole client. No new login takes place.
    const std::optional<User> user = m_scope->read(authProvider).user();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->credits, 230);
    EXPECT_EQ(user->role, "vip");
    EXPECT_TRUE(user->isPaid());
    EXPECT_EQ(user->daysUntilExpiry(), 7);
    // The screen has to agree with the session's 230 without being started again.
    EXPECT_EQ(redeem.balance(), 230);

    CreditHistoryScreenModel history;
    history.start(context());
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.listState() == "data"; }, 5000));
    // Rows come newest first, so the redemption just made is on top, with its amount negative and
    // the balance as it stood afterwards.
    const QVariantMap newest = history.rows().first().toMap();
    EXPECT_EQ(newest["label"].toString(), "Redeemed VIP");
    EXPECT_EQ(newest["amount"].toString(), "-70");
    EXPECT_EQ(newest["balance"].toString(), "Balance 230");
    EXPECT_EQ(history.rows().size(), 12);
}

TEST_F(DemoCreditsTest, ABarredAccountSeesTheNoticeAndCannotRedeem)
{
    signIn("barred", "barred-pass");
    RedeemScreenModel redeem;
    redeem.start(context());
    ASSERT_TRUE(QTest::qWaitFor([&] { return redeem.packagesState() == "data"; }, 5000));
    EXPECT_TRUE(redeem.blocked());
    // The 120 credits would cover the 70 of the seven-day package, so the disabled button below is
    // due to the block and not to a lack of credits.
    EXPECT_EQ(redeem.balance(), 120);
    redeem.select("vip_7d");
    EXPECT_FALSE(redeem.buttonEnabled());

    // Goes past the screen and its disabled button to show that the backend refuses on its own
    // account too.
    CreditsService credits(m_auth);
    try {
        runTask(credits.redeem("vip_7d"));
        FAIL() << "the backend redeemed for a barred account";
    } catch (const ServiceException &refused) {
        // The exact text is compared, so a refusal for some other reason does not pass.
        EXPECT_EQ(refused.message(), "Credit redemption is not available for this account");
    }
}

}  // namespace
