#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/ui/qml_test_window.h"
#include "integration/membership/membership_screen_fixture.h"
#include "screens/checkout/checkout_screen_model.h"
#include "providers/secure_store_provider.h"
#include "screens/plans/plans_screen_model.h"
#include "state/root_scope.h"
#include "views/app_hosts.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace marvu;
using namespace std::chrono_literals;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

// The checkout in a real window with the root view's page stack and dialog host, against the fake
// backend: an order that is paid already runs the paid flow up to the success sheet.
class CheckoutWindow : public MembershipScreenTest {
protected:
    void SetUp() override
    {
        MembershipScreenTest::SetUp();
        m_backend.route("POST", api("/payments/orders"),
                        FakeReply::json(201, R"({"orderId":"o-1","outTradeNo":"T1","status":"PAID","payUrl":"https://pay/o-1",)"
                                             R"("amountCents":4500,"role":"svip","planNameZh":"SVIP 月卡","durationDays":30})"));
        m_backend.route("GET", api("/payments/orders/o-1/status"),
                        FakeReply::json(200, R"({"status":"PAID","role":"svip","rebateCredits":90})"));
        m_backend.route("POST", api("/auth/refresh"), FakeReply::json(200, signInAnswer(validToken("svip"), "r2")));
        m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson("svip").dump())));

        m_root = std::make_unique<RootScope>(std::vector<ProviderOverride>{
            authServiceProvider.overrideWithValue(m_authService),
            preferencesStoreProvider.overrideWithValue(m_preferences),
            systemLanguageProvider.overrideWithValue(m_language),
            timerSourceProvider.overrideWithValue(m_timers),
            appLifecycleProvider.overrideWithValue(m_lifecycle),
            serverListReloadProvider.overrideWithValue([]() -> QCoro::Task<void> { co_return; }),
            secureStoreProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()),
        });
        ASSERT_TRUE(m_ui.show({"Item {}", QSize(480, 760)}));
    }

    void TearDown() override
    {
        m_ui.close();
        MembershipScreenTest::TearDown();
    }

    std::unique_ptr<RootScope> m_root;
    QmlTestWindow m_ui;
};

TEST_F(CheckoutWindow, AnOutsideClickLeavesTheSuccessSheetOpenAndDoneClosesTheCheckout)
{
    AppHosts::of(&m_ui.engine())->navigator()->push(checkoutScreenRoute("svip_30", "alipay", 4500));
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2; }));
    QQuickItem *done = nullptr;
    ASSERT_TRUE(eventually([&] { return (done = m_ui.find("successDone")) && done->isVisible(); }));
    QTest::qWait(500);  // past the sheet's entrance

    m_ui.click(QPointF(20, 20));
    QTest::keyClick(&m_ui.window(), Qt::Key_Escape);
    QTest::qWait(200);
    ASSERT_TRUE(m_ui.find("successDone"));
    EXPECT_TRUE(m_ui.find("successDone")->isVisible());
    EXPECT_EQ(m_ui.depth(), 2);

    done = m_ui.find("successDone");
    m_ui.click(done->mapToScene(QPointF(done->width() / 2, done->height() / 2)));
    EXPECT_TRUE(eventually([&] { return m_ui.depth() == 1; }));
}

TEST_F(CheckoutWindow, DoneClosesTheCheckoutItselfAndKeepsThePageOpenedOverIt)
{
    m_backend.route("POST", api("/payments/orders"),
                    FakeReply::json(201, R"({"orderId":"o-1","outTradeNo":"T1","status":"PENDING","payUrl":"https://pay/o-1",)"
                                         R"("amountCents":4500,"role":"svip","planNameZh":"SVIP 月卡","durationDays":30})"));
    m_backend.route("GET", api("/payments/orders/o-1/status"), FakeReply::json(200, R"({"status":"PENDING"})"));
    Navigator &navigator = *AppHosts::of(&m_ui.engine())->navigator();
    navigator.push(checkoutScreenRoute("svip_30", "alipay", 4500));
    ASSERT_TRUE(eventually([&] { return m_ui.shown("supportLink") && !m_ui.stackBusy(); }));
    // "Contact support" opens a payment ticket over the checkout while the order is still open.
    m_ui.click("supportLink");
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 3 && !m_ui.stackBusy(); }));
    const QPointer<QQuickItem> ticketPage = m_ui.currentPage();

    m_backend.route("GET", api("/payments/orders/o-1/status"), FakeReply::json(200, R"({"status":"PAID","role":"svip"})"));
    m_timers->advance(3s);
    QQuickItem *done = nullptr;
    ASSERT_TRUE(eventually([&] { return (done = m_ui.findShown("successDone")); }));
    QTest::qWait(500);  // past the sheet's entrance
    m_ui.click(done);
    ASSERT_TRUE(eventually([&] { return !m_ui.find("successDone") && !m_ui.stackBusy(); }));
    QTest::qWait(300);
    ASSERT_TRUE(ticketPage);
    EXPECT_EQ(m_ui.currentPage(), ticketPage.data());

    // Leaving the ticket shows the page under the checkout: the checkout is gone.
    navigator.pop();
    EXPECT_TRUE(eventually([&] { return m_ui.depth() == 1 && !m_ui.stackBusy(); }));
    EXPECT_FALSE(navigator.canPop());
}

TEST_F(CheckoutWindow, ThePlansPageShowsABackArrowOnlyAboveAnotherPage)
{
    AppHosts::of(&m_ui.engine())->navigator()->push(plansScreenRoute());
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && m_ui.find("backArrow"); }));
    EXPECT_TRUE(m_ui.find("backArrow")->isVisible());
    AppHosts::of(&m_ui.engine())->navigator()->pop();
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 1 && !m_ui.find("backArrow"); }));

    // As a tab: the page on its own, in no page stack.
    QQmlComponent tab(&m_ui.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/plans/PlansScreen.qml")));
    auto *page = qobject_cast<QQuickItem *>(tab.create());
    ASSERT_TRUE(page) << tab.errorString().toStdString();
    page->setParentItem(m_ui.scene());
    auto *arrow = page->findChild<QQuickItem *>(QStringLiteral("backArrow"));
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->isVisible());
    delete page;
}

}  // namespace
