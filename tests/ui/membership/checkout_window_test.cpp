/*
 * Drives the plans, checkout and purchase history pages in a real window with clicks and keys,
 * while a fake backend supplies the orders and their states. Tests push a route on the navigator,
 * wait until the page stack has the expected depth and is at rest, and then act on items found by
 * name. The bottom page is an empty item, so depth 1 means that everything pushed is gone. Order
 * state changes by routing a new answer and moving the fake timers forward, whereas sheet
 * entrances take real time and are waited out.
 */
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/ui/accessible_tree.h"
#include "fixtures/ui/qml_test_window.h"
#include "integration/membership/membership_screen_fixture.h"
#include "screens/checkout/checkout_screen_model.h"
#include "providers/secure_store_provider.h"
#include "screens/payment_records/payment_records_screen_model.h"
#include "screens/plans/plans_screen_model.h"
#include "state/root_scope.h"
#include "views/app_hosts.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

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
        // The order is created as PAID, so the checkout reaches the success sheet without a timer
        // being advanced. Tests that need an open order route the same paths again with PENDING
        // before they push a page.
        m_backend.route("POST", api("/payments/orders"),
                        FakeReply::json(201, R"({"orderId":"o-1","outTradeNo":"T1","status":"PAID","payUrl":"https://pay/o-1",)"
                                             R"("amountCents":4500,"role":"svip","planNameZh":"SVIP 月卡","durationDays":30})"));
        m_backend.route("GET", api("/payments/orders/o-1/status"),
                        FakeReply::json(200, R"({"status":"PAID","role":"svip","rebateCredits":90})"));
        // The paid flow renews the session: both the new token and the user record carry the svip
        // role, matching the role the order grants.
        m_backend.route("POST", api("/auth/refresh"), FakeReply::json(200, signInAnswer(validToken("svip"), "r2")));
        m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson("svip").dump())));

        // The scope has to exist before the window is shown, because the pages read their services
        // from it. The overrides hand them the fixture's own objects, an empty reload of the
        // server list and a secure store that lives in memory.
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

    // The window closes first, while the services its pages use are still there; the base fixture
    // is taken down after it.
    void TearDown() override
    {
        m_ui.close();
        MembershipScreenTest::TearDown();
    }

    // Declared before m_ui, so that it is destroyed after the window whose pages depend on it.
    std::unique_ptr<RootScope> m_root;
    QmlTestWindow m_ui;
};

TEST_F(CheckoutWindow, AnOutsideClickLeavesTheSuccessSheetOpenAndDoneClosesTheCheckout)
{
    AppHosts::of(&m_ui.engine())->navigator()->push(checkoutScreenRoute("svip_30", "alipay", 4500));
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2; }));
    QQuickItem *done = nullptr;
    // The lambda stores the item before testing it, so done is null as long as the sheet has not
    // been created.
    ASSERT_TRUE(eventually([&] { return (done = m_ui.find("successDone")) && done->isVisible(); }));
    QTest::qWait(500);  // past the sheet's entrance

    // The point near the top left corner lies outside the sheet. Escape is tried as well, since a
    // dialog can be dismissed either way, and the wait that follows would let a closing animation
    // finish before the sheet is looked up again.
    m_ui.click(QPointF(20, 20));
    QTest::keyClick(&m_ui.window(), Qt::Key_Escape);
    QTest::qWait(200);
    ASSERT_TRUE(m_ui.find("successDone"));
    EXPECT_TRUE(m_ui.find("successDone")->isVisible());
    EXPECT_EQ(m_ui.depth(), 2);

    // Looked up afresh rather than reusing the pointer from before the clicks. The centre is given
    // in item coordinates, so it has to be mapped to the scene for the click.
    done = m_ui.find("successDone");
    m_ui.click(done->mapToScene(QPointF(done->width() / 2, done->height() / 2)));
    EXPECT_TRUE(eventually([&] { return m_ui.depth() == 1; }));
}

TEST_F(CheckoutWindow, DoneClosesTheCheckoutItselfAndKeepsThePageOpenedOverIt)
{
    // Takes the place of the paid answers from SetUp, so the checkout stays on the waiting page
    // and its support link can be used.
    m_backend.route("POST", api("/payments/orders"),
                    FakeReply::json(201, R"({"orderId":"o-1","outTradeNo":"T1","status":"PENDING","payUrl":"https://pay/o-1",)"
                                         R"("amountCents":4500,"role":"svip","planNameZh":"SVIP 月卡","durationDays":30})"));
    m_backend.route("GET", api("/payments/orders/o-1/status"), FakeReply::json(200, R"({"status":"PENDING"})"));
    Navigator &navigator = *AppHosts::of(&m_ui.engine())->navigator();
    navigator.push(checkoutScreenRoute("svip_30", "alipay", 4500));
    ASSERT_TRUE(eventually([&] { return m_ui.shown("supportLink") && !m_ui.stackBusy(); }));
    // "Contact support" opens a payment ticket over the checkout while the order is still open.
    m_ui.click("supportLink");
    // Depth 3 is the empty page, the checkout and the ticket. Waiting for the stack to rest makes
    // sure that currentPage() is the ticket and not a page still in transition.
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 3 && !m_ui.stackBusy(); }));
    // A QPointer turns null when its item is destroyed, so the later check can tell a closed
    // ticket page without touching freed memory.
    const QPointer<QQuickItem> ticketPage = m_ui.currentPage();

    // The new answer is routed before the timers move, so the status request they trigger already
    // finds the order paid although the checkout is covered by the ticket.
    m_backend.route("GET", api("/payments/orders/o-1/status"), FakeReply::json(200, R"({"status":"PAID","role":"svip"})"));
    m_timers->advance(3s);
    QQuickItem *done = nullptr;
    ASSERT_TRUE(eventually([&] { return (done = m_ui.findShown("successDone")); }));
    QTest::qWait(500);  // past the sheet's entrance
    m_ui.click(done);
    ASSERT_TRUE(eventually([&] { return !m_ui.find("successDone") && !m_ui.stackBusy(); }));
    // Leaves time for a late removal of the wrong page. A plain pop would take the ticket from the
    // top instead of the checkout below it.
    QTest::qWait(300);
    ASSERT_TRUE(ticketPage);
    EXPECT_EQ(m_ui.currentPage(), ticketPage.data());

    // Leaving the ticket shows the page under the checkout: the checkout is gone.
    navigator.pop();
    // A single pop goes from the ticket straight to depth 1. Had the checkout stayed in the stack,
    // the depth would be 2.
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
    // The arrow must exist and be hidden. The page got a parent in the scene first, so that its
    // visibility is judged inside the window.
    auto *arrow = page->findChild<QQuickItem *>(QStringLiteral("backArrow"));
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->isVisible());
    // An object made by create() belongs to the caller, and a parent item does not own it, so it
    // is deleted here while the engine still lives.
    delete page;
}

// The amounts are in cents and the labels expected below follow from them: 2500 against 3000 is
// 16.7 percent off, shown as Save 17%, and 83 cents a day becomes ¥0.83. The yearly plan has no
// originalCents and therefore shows neither an old price nor a saving.
constexpr char plansJson[] =
    R"([{"code":"vip_30","role":"vip","durationDays":30,"priceCents":2500,"perDayCents":83,"nameZh":"VIP 月卡",)"
    R"("nameEn":"VIP Monthly","sortOrder":1,"originalCents":3000},)"
    R"({"code":"vip_365","role":"vip","durationDays":365,"priceCents":19900,"perDayCents":55,"nameZh":"VIP 年卡",)"
    R"("nameEn":"VIP Yearly","sortOrder":2}])";

// The focus carries over from step to step, so the order of the key presses matters: each tabChain
// call moves the focus, and the next key acts on the item where the chain ended.
TEST_F(CheckoutWindow, APlanIsBoughtUpToTheQrCodeWithTheKeyboardAlone)
{
    m_backend.route("GET", api("/payments/plans"), FakeReply::json(200, plansJson));
    m_backend.route("POST", api("/payments/orders"),
                    FakeReply::json(201, R"({"orderId":"o-1","outTradeNo":"T1","status":"PENDING","payUrl":"https://pay/o-1",)"
                                         R"("amountCents":2500,"role":"vip","planNameZh":"VIP 月卡","durationDays":30})"));
    m_backend.route("GET", api("/payments/orders/o-1/status"), FakeReply::json(200, R"({"status":"PENDING"})"));
    // Key events reach the focused item only in an active window, so activation is waited for
    // before the page is pushed.
    m_ui.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_ui.window()));
    AppHosts::of(&m_ui.engine())->navigator()->push(plansScreenRoute());
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy() && m_ui.findShown("planCard"); }));

    // The whole list is compared in order, so an extra, missing or unnamed control on the page
    // fails as well.
    EXPECT_EQ(accessibleControls(m_ui.window()),
              (QList<AccessibleItem>{
                  {"button", "Back", true, true},
                  {"radio button", "VIP", true, true},
                  {"radio button", "SVIP", true, true},
                  {"button", "30 Days, Most Popular, ¥25, ¥30, Save 17%, ¥0.83/day", true, true},
                  {"button", "1 Year, ¥199, ¥0.55/day", true, true},
              }));
    const QStringList texts = accessibleTexts(m_ui.window());
    EXPECT_TRUE(texts.contains("Compare benefits")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Simultaneous devices: Free 1, VIP 3, SVIP 5")) << texts.join(" | ").toStdString();
    // Gives the chain a known start: four steps from the back arrow end on the yearly card.
    m_ui.find("backArrow")->forceActiveFocus();
    EXPECT_EQ(tabChain(m_ui.window(), 4),
              (QStringList{"VIP", "SVIP", "30 Days, Most Popular, ¥25, ¥30, Save 17%, ¥0.83/day", "1 Year, ¥199, ¥0.55/day"}));

    // The focus is on the 365-day card: Shift+Tab to the 30-day one, and Enter.
    QTest::keyClick(&m_ui.window(), Qt::Key_Backtab);
    QTest::keyClick(&m_ui.window(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return m_ui.findShown("payAlipay") != nullptr; }));
    QTest::qWait(300);  // past the sheet's entrance
    // The controls are read again now that the sheet is open. They are searched with contains()
    // because only the two payment buttons matter here.
    const QList<AccessibleItem> sheet = accessibleControls(m_ui.window());
    EXPECT_TRUE(sheet.contains(AccessibleItem{"button", "Alipay", true, true})) << testing::PrintToString(sheet);
    EXPECT_TRUE(sheet.contains(AccessibleItem{"button", "WeChat Pay", true, true}));
    EXPECT_TRUE(accessibleTexts(m_ui.window()).contains("VIP Monthly · ¥25"));
    // Two steps leave the focus on WeChat Pay, so the Space below picks it. The order request is
    // then expected to carry the method wxpay, and to have been sent exactly once.
    EXPECT_EQ(tabChain(m_ui.window(), 2), (QStringList{"Alipay", "WeChat Pay"}));
    QTest::keyClick(&m_ui.window(), Qt::Key_Space);
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 3 && !m_ui.stackBusy() && m_ui.shown("ivePaid"); }));
    EXPECT_EQ(m_backend.requestsTo("POST", api("/payments/orders")).size(), 1);
    EXPECT_TRUE(m_backend.requestsTo("POST", api("/payments/orders")).first().body.contains(R"("method":"wxpay")"));

    const QList<AccessibleItem> checkout = accessibleControls(m_ui.window());
    EXPECT_EQ(checkout, (QList<AccessibleItem>{
                            {"button", "Close", true, true},
                            {"button", "I've paid", true, true},
                            {"button", "Not upgraded yet? Contact support", true, true},
                        }));
    EXPECT_TRUE(accessibleTexts(m_ui.window()).contains(m_ui.textOf("waitingText")));
    // Focused directly instead of by Tab; Enter on it has to take only the checkout away and leave
    // the plans page at depth 2.
    m_ui.find("closeButton")->forceActiveFocus();
    QTest::keyClick(&m_ui.window(), Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy(); }));
}

TEST_F(CheckoutWindow, TheComparisonHeadersStandOverTheirColumnsOnTheFirstShow)
{
    m_backend.route("GET", api("/payments/plans"), FakeReply::json(200, plansJson));
    AppHosts::of(&m_ui.engine())->navigator()->push(plansScreenRoute());
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy() && m_ui.findShown("matrixVip"); }));
    // The position in this array is also the number in the header's name: matrixHeader_1 belongs
    // above matrixVip. A new column needs an entry here and a higher loop bound.
    const char *columns[] = {"matrixFree", "matrixVip", "matrixSvip"};
    for (int column = 0; column < 3; ++column) {
        const QByteArray header = "matrixHeader_" + QByteArray::number(column);
        QQuickItem *chip = m_ui.findShown(header.constData());
        QQuickItem *value = m_ui.findShown(columns[column]);
        ASSERT_TRUE(chip && value) << column;
        // Both centres are mapped to the scene, since the items have different parents and their
        // own x values cannot be compared. Up to 1.5 pixels of difference are allowed for
        // rounding.
        const qreal chipCentre = chip->mapToScene(QPointF(chip->width() / 2, 0)).x();
        const qreal valueCentre = value->mapToScene(QPointF(value->width() / 2, 0)).x();
        EXPECT_NEAR(chipCentre, valueCentre, 1.5) << columns[column];
    }
}

TEST_F(CheckoutWindow, PurchaseHistoryIsReadAndReloadedWhenTheCheckoutItOpenedCloses)
{
    // Ten minutes ahead of the real clock, so the pending order has not expired while the test
    // runs.
    const QString later = QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate);
    // Listing and creating orders share one path and differ only in the method, so the GET and
    // POST routes stand side by side. The pending order can be continued, the paid one is there as
    // a finished record.
    m_backend.route("GET", api("/payments/orders"),
                    FakeReply::json(200, QStringLiteral(R"([{"orderId":"a","status":"PENDING","planCode":"svip_30","planNameZh":"SVIP 月卡",)"
                                                        R"("amountCents":4500,"isUpgrade":true,"expiresAt":"%1"},)"
                                                        R"({"orderId":"b","status":"PAID","planCode":"vip_30","planNameZh":"VIP 月卡",)"
                                                        R"("amountCents":2500,"outTradeNo":"T9"}])")
                                             .arg(later)
                                             .toUtf8()));
    m_backend.route("POST", api("/payments/orders"),
                    FakeReply::json(201, R"({"orderId":"o-2","outTradeNo":"T2","status":"PENDING","payUrl":"https://pay/o-2",)"
                                         R"("amountCents":4500,"role":"svip","planNameZh":"SVIP 月卡","durationDays":30})"));
    m_backend.route("GET", api("/payments/orders/o-2/status"), FakeReply::json(200, R"({"status":"PENDING"})"));
    m_ui.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_ui.window()));
    AppHosts::of(&m_ui.engine())->navigator()->push(paymentRecordsScreenRoute());
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy() && m_ui.findShown("continuePayment"); }));

    const QList<AccessibleItem> controls = accessibleControls(m_ui.window());
    EXPECT_TRUE(controls.contains(AccessibleItem{"button", "Back", true, true})) << testing::PrintToString(controls);
    EXPECT_TRUE(controls.contains(AccessibleItem{"button", "Continue payment", true, true}));
    // Only the start of the name is compared: plan, price and state are fixed, and what follows
    // them is left open.
    const auto paid = std::find_if(controls.begin(), controls.end(), [](const AccessibleItem &item) {
        return item.role == "button" && item.name.startsWith("VIP 月卡, ¥25, Paid");
    });
    EXPECT_NE(paid, controls.end()) << testing::PrintToString(controls);

    // The Upgrade chip stands right after the plan name, the price at the far end.
    QQuickItem *name = m_ui.findShown("recordPlanName");
    QQuickItem *chip = m_ui.findShown("upgradeChip");
    ASSERT_TRUE(name && chip);
    // Taken from the right edge of the name item. If that item stretched across the row, the chip
    // would still be near it, so the text alone is not measured here.
    const qreal nameEnd = name->mapToScene(QPointF(name->width(), 0)).x();
    EXPECT_LE(chip->mapToScene(QPointF(0, 0)).x() - nameEnd, 12);

    // Counted before the checkout opens, so the loads made while the page was first shown do not
    // pass for the reload.
    const qsizetype loads = m_backend.requestsTo("GET", api("/payments/orders")).size();
    m_ui.findShown("continuePayment")->forceActiveFocus();
    QTest::keyClick(&m_ui.window(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 3 && !m_ui.stackBusy() && m_ui.shown("ivePaid"); }));
    m_ui.click("closeButton");
    ASSERT_TRUE(eventually([&] { return m_ui.depth() == 2 && !m_ui.stackBusy(); }));
    // The reload is a request sent after the checkout has gone, so it is waited for. More than the
    // earlier count is enough; the exact number is left open.
    EXPECT_TRUE(eventually([&] { return m_backend.requestsTo("GET", api("/payments/orders")).size() > loads; }));
}

}  // namespace
