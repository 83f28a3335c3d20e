/*
 * Takes CheckoutScreenModel through a purchase: creating the order, polling its status, and the
 * paid flow of session refresh, reload, success sheet and page removal. open() starts a model and
 * waits until creation has ended; from then on m_timers->advance() brings polls due, and
 * answerStatus() sets what they are told. Polls follow the test timers while backend answers take
 * real time, so tests use eventually() to await an effect and settle() before claiming that
 * nothing happened. The dialogs, navigator, snackbar and m_events shared through the fixture
 * record what the model did and in which order.
 */
#include "integration/membership/membership_screen_fixture.h"
#include "screens/checkout/checkout_screen_model.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// The payment link goes in as raw JSON, so a caller passes it with its own quotes, or passes null
// to get a JSON null. Status and role are quoted here. The amount of 2990 cents is what the screen
// shows as ¥29.90.
QByteArray order(const char *status, const char *payUrl = R"("https://pay.example/o-1")", const char *role = "svip")
{
    return QByteArray(R"({"orderId":"o-1","outTradeNo":"T20250307","status":")") + status + R"(","payUrl":)" + payUrl
         + R"(,"amountCents":2990,"role":")" + role + R"(","planNameZh":"SVIP 月卡","durationDays":30})";
}

class CheckoutTest : public MembershipScreenTest {
protected:
    // The base set-up has to come first. The routes below are a default of a pending order with no
    // upgrade quote, and tests replace single routes afterwards.
    void SetUp() override
    {
        MembershipScreenTest::SetUp();
        m_backend.route("POST", api("/payments/orders"), FakeReply::json(201, order("PENDING")));
        m_backend.route("GET", api("/payments/upgrade-quote"), FakeReply::json(404, "{}"));
        answerStatus(R"({"status":"PENDING"})");
        m_backend.route("POST", api("/auth/refresh"),
                        [this](const RecordedRequest &) {
                            // Noted in the same list as "reload", so a test can check that the
                            // session was refreshed before the content was reloaded.
                            m_events.append(QStringLiteral("refresh"));
                            return FakeReply::json(200, signInAnswer(validToken("svip"), "r2", userJson("svip")));
                        });
        m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson("svip").dump())));
    }

    // Routing the same path again replaces the earlier reply, so this can change the answer
    // between two polls of a running model.
    void answerStatus(const QByteArray &body, int status = 200)
    {
        m_backend.route("GET", api("/payments/orders/o-1/status"), FakeReply::json(status, body));
    }

    // Counts since the last clearRequests(), and includes manual checks as well as timed polls.
    int statusRequests() const { return requestsTo("GET", "/payments/orders/o-1/status"); }

    // A checkout of SVIP for ¥29.90 paid with Alipay, shown until the order has arrived.
    std::unique_ptr<CheckoutScreenModel> open(const char *method = "alipay")
    {
        auto model = std::make_unique<CheckoutScreenModel>();
        // The arguments have to be set before start(), which creates the order from them.
        model->setArguments("svip_30", method, 2990);
        model->start(context());
        // Waits for any phase but "creating", so a test of a failed order gets its model back as
        // well. It is an EXPECT because ASSERT macros can only be used in functions that return
        // void.
        EXPECT_TRUE(eventually([&] { return model->phase() != "creating"; }));
        return model;
    }

    // Lets answers already asked for arrive.
    static void settle() { QTest::qWait(50); }
};

TEST_F(CheckoutTest, TheFirstPollComesThreeSecondsAfterThePendingOrderThenEveryThree)
{
    const auto model = open();
    EXPECT_EQ(model->phase(), "payment");
    EXPECT_EQ(model->payUrl(), "https://pay.example/o-1");
    EXPECT_EQ(model->amountLabel(), "¥29.90");
    EXPECT_EQ(model->planName(), "SVIP 月卡");
    EXPECT_EQ(model->accentColor(), QColor(0xFF1677FFu));
    // Stops 100ms short of the first poll; the step after it reaches exactly 3000ms and brings the
    // first request.
    m_timers->advance(2900ms);
    settle();
    EXPECT_EQ(statusRequests(), 0);
    m_timers->advance(100ms);
    EXPECT_TRUE(eventually([&] { return statusRequests() == 1; }));
    // Crosses the marks at 6 s and 9 s, so two polls join the first and the count becomes three.
    m_timers->advance(6000ms);
    EXPECT_TRUE(eventually([&] { return statusRequests() == 3; }));
    EXPECT_TRUE(model->isPolling());
    // Expired and failed orders keep it waiting.
    answerStatus(R"({"status":"EXPIRED"})");
    m_timers->advance(3000ms);
    EXPECT_TRUE(eventually([&] { return statusRequests() == 4; }));
    settle();
    EXPECT_TRUE(model->isPolling());
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
}

TEST_F(CheckoutTest, ASlowStatusAnswerDoesNotHoldBackTheNextPoll)
{
    const auto model = open();
    // The 2 s delay runs in real time while the timers are moved by hand, so the second poll falls
    // due long before the first answer is in.
    m_backend.route("GET", api("/payments/orders/o-1/status"), FakeReply::json(200, R"({"status":"PENDING"})").after(2s));
    m_timers->advance(3000ms);
    EXPECT_TRUE(eventually([&] { return statusRequests() == 1; }));
    m_timers->advance(3000ms);
    EXPECT_TRUE(eventually([&] { return statusRequests() == 2; }));
    // Both were asked before either was answered.
    EXPECT_EQ(m_backend.requestsTo("GET", api("/payments/orders/o-1/status")).size(), 2);
}

// Each state other than resumed must stop the polling, so all four go through the same round.
TEST_F(CheckoutTest, LeavingTheWindowStopsPollingAndComingBackPollsAtOnce)
{
    for (const AppLifecycleState away : {AppLifecycleState::inactive, AppLifecycleState::hidden,
                                         AppLifecycleState::paused, AppLifecycleState::detached}) {
        SCOPED_TRACE(int(away));
        m_backend.clearRequests();
        const auto model = open();
        m_lifecycle->set(away);
        EXPECT_FALSE(model->isPolling());
        // Long enough for three polls, at 3, 6 and 9 s, had the timer kept running.
        m_timers->advance(9000ms);
        settle();
        EXPECT_EQ(statusRequests(), 0);
        m_lifecycle->set(AppLifecycleState::resumed);
        // The timers are not advanced before this, so the request comes from the resume itself.
        // The next one follows a full 3 s later.
        EXPECT_TRUE(eventually([&] { return statusRequests() == 1; }));
        m_timers->advance(3000ms);
        EXPECT_TRUE(eventually([&] { return statusRequests() == 2; }));
    }
}

TEST_F(CheckoutTest, AResumeWhileTheOrderIsBeingCreatedDoesNothing)
{
    // The delay keeps the model in "creating" while the resume arrives. open() cannot be used
    // here, because it waits until that phase is over.
    m_backend.route("POST", api("/payments/orders"), FakeReply::json(201, order("PENDING")).after(300ms));
    CheckoutScreenModel model;
    model.setArguments("svip_30", "alipay", 2990);
    model.start(context());
    m_lifecycle->set(AppLifecycleState::resumed);
    EXPECT_EQ(model.phase(), "creating");
    EXPECT_TRUE(eventually([&] { return model.phase() == "payment"; }));
    settle();
    // The resume must not leave a poll behind that fires as soon as the order exists; the first
    // one still comes 3 s after the order is there.
    EXPECT_EQ(statusRequests(), 0);
    m_timers->advance(3000ms);
    EXPECT_TRUE(eventually([&] { return statusRequests() == 1; }));
}

TEST_F(CheckoutTest, APaidAnswerRunsThePaidFlowInOrderAndClosesAfterTheSheet)
{
    const auto model = open();
    answerStatus(R"({"status":"PAID","role":"svip","vipExpiresAt":"2025-04-06T08:30:00","rebateCredits":30})");
    m_timers->advance(3000ms);
    ASSERT_TRUE(eventually([&] { return m_dialogs.requests.size() == 1; }));
    // Both have run by the time the sheet is asked for, once each and in this order, so the page
    // behind the sheet already shows the new tier.
    EXPECT_EQ(m_events, (QStringList{"refresh", "reload"}));
    EXPECT_FALSE(model->isPolling());
    const QVariantMap sheet = m_dialogs.requests.first().properties;
    EXPECT_EQ(sheet.value("tierLabel"), "SVIP");
    // The T between date and time is shown as a space.
    EXPECT_EQ(sheet.value("expiresText"), "2025-04-06 08:30:00");
    EXPECT_EQ(sheet.value("rebateText"), "+30 credits earned — redeemable for VIP time");
    // Empty because the default quote route answers 404, so there are no bonus days to report.
    EXPECT_EQ(sheet.value("bonusText"), "");
    // The page stays until the sheet is closed.
    QTest::qWait(100);
    EXPECT_TRUE(m_navigator.removals.isEmpty());
    m_dialogs.closeNext();
    // Its own page, not whichever is on top.
    EXPECT_TRUE(eventually([&] { return m_navigator.removals.size() == 1; }));
    // The page is removed by identity, so another page opened on top in the meantime would stay; a
    // plain pop would close that one instead.
    EXPECT_EQ(m_navigator.removals.first(), model.get());
    EXPECT_EQ(m_navigator.pops, 0);
    // Time for three more polls, yet the count stays at one: a paid order is not asked about
    // again.
    m_timers->advance(9000ms);
    settle();
    EXPECT_EQ(statusRequests(), 1);
}

TEST_F(CheckoutTest, TwoPaidAnswersShowOneSheet)
{
    const auto model = open();
    answerStatus(R"({"status":"PAID","role":"vip"})");
    // Replaces the route set just before with a delayed one, so the poll and the manual check are
    // both under way before either hears PAID.
    m_backend.route("GET", api("/payments/orders/o-1/status"), FakeReply::json(200, R"({"status":"PAID","role":"vip"})").after(200ms));
    m_timers->advance(3000ms);
    model->manualCheck();
    ASSERT_TRUE(eventually([&] { return statusRequests() == 2 && !m_dialogs.requests.isEmpty(); }));
    // Waits past the 200ms delay of both answers, so a second sheet or refresh would have shown up
    // by now.
    QTest::qWait(400);
    EXPECT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests.first().properties.value("tierLabel"), "VIP");
    EXPECT_EQ(m_events.count("refresh"), 1);
}

TEST_F(CheckoutTest, AnOrderPaidAtCreationSkipsPollingAndFallsBackToTheOrdersTier)
{
    m_backend.route("POST", api("/payments/orders"), FakeReply::json(201, order("PAID")));
    // The status request fails, so the sheet has only the order to go by: the tier comes from its
    // role, while credits and expiry stay empty.
    answerStatus("{}", 503);
    const auto model = open();
    ASSERT_TRUE(eventually([&] { return m_dialogs.requests.size() == 1; }));
    // One status request is still made for a paid order, to fetch the details for the sheet; it
    // does not start the polling.
    EXPECT_EQ(statusRequests(), 1);
    EXPECT_FALSE(model->isPolling());
    EXPECT_EQ(m_dialogs.requests.first().properties.value("tierLabel"), "SVIP");
    EXPECT_EQ(m_dialogs.requests.first().properties.value("rebateText"), "");
    EXPECT_EQ(m_dialogs.requests.first().properties.value("expiresText"), "");
}

TEST_F(CheckoutTest, ClosingDuringTheSessionRefreshEndsTheFlowWithoutSheetOrNavigation)
{
    // Holds the refresh open for 300ms, so that the model can be destroyed in the middle of it.
    m_backend.route("POST", api("/auth/refresh"), FakeReply::json(200, signInAnswer(validToken("svip"), "r2")).after(300ms));
    auto model = open();
    answerStatus(R"({"status":"PAID","role":"svip"})");
    m_timers->advance(3000ms);
    ASSERT_TRUE(eventually([&] { return requestsTo("POST", "/auth/refresh") == 1; }));
    model.reset();
    // The refresh goes on without the model and asks for the user next. Waiting for that request
    // shows that the flow got past the point where the closed screen could have resumed.
    EXPECT_TRUE(eventually([&] { return requestsTo("GET", "/users/me") == 1; }));
    QTest::qWait(100);
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    EXPECT_FALSE(m_events.contains("reload"));
    EXPECT_EQ(m_navigator.pops, 0);
    EXPECT_TRUE(m_navigator.removals.isEmpty());
    EXPECT_TRUE(m_navigator.stack.isEmpty());
}

TEST_F(CheckoutTest, ManualChecksAreSingleFlightGuardedForFourSecondsAndCount)
{
    const auto model = open();
    // The delay keeps the first check open while the second call is made; that call must be
    // dropped, not queued.
    m_backend.route("GET", api("/payments/orders/o-1/status"), FakeReply::json(200, R"({"status":"PENDING"})").after(100ms));
    model->manualCheck();
    model->manualCheck();
    EXPECT_TRUE(model->checking());
    // Counts checks that came back unpaid, not clicks, so two calls give one.
    ASSERT_TRUE(eventually([&] { return model->manualChecks() == 1; }));
    EXPECT_EQ(statusRequests(), 1);
    ASSERT_EQ(m_snackbar.shown.size(), 1);
    EXPECT_EQ(m_snackbar.shown.first().text,
              "Payment not received yet — please wait. If you've already paid, contact support.");
    EXPECT_FALSE(model->supportLinkEmphasized());
    // The guard lasts 4 s from the click, even though the answer came after 100ms. At 3.9 s it
    // still holds and the call below is dropped; at 4 s it ends.
    m_timers->advance(3900ms);
    EXPECT_TRUE(model->checking());
    model->manualCheck();
    m_timers->advance(100ms);
    EXPECT_FALSE(model->checking());
    settle();
    // The poll at 3 s was the only other request.
    EXPECT_EQ(statusRequests(), 2);

    // A failed check counts as unpaid.
    answerStatus("{}", 500);
    model->manualCheck();
    ASSERT_TRUE(eventually([&] { return model->manualChecks() == 2; }));
    // One unpaid check leaves the link plain; the second one emphasizes it.
    EXPECT_TRUE(model->supportLinkEmphasized());
    EXPECT_EQ(m_snackbar.shown.size(), 2);
}

TEST_F(CheckoutTest, CreationFailuresShowTheBackendsMessageOrTheFixedTextAndRetryCreatesAgain)
{
    m_backend.route("POST", api("/payments/orders"), FakeReply::json(400, R"({"message":"Plan not on sale"})"));
    const auto refused = open();
    EXPECT_EQ(refused->phase(), "failed");
    EXPECT_EQ(refused->errorText(), "Plan not on sale");

    // A connection reset brings no message from the backend, so the fixed text takes its place.
    m_backend.route("POST", api("/payments/orders"), FakeReply::reset());
    const auto unreachable = open();
    EXPECT_EQ(unreachable->errorText(), "Couldn't start the payment. Please try again.");
    // Remembered so that the last check can show that retry() creates a new order without asking
    // for the upgrade quote again.
    const int quotes = requestsTo("GET", "/payments/upgrade-quote");
    m_backend.route("POST", api("/payments/orders"), FakeReply::json(201, order("PENDING")));
    unreachable->retry();
    // Checked without waiting: retry() has to switch the phase before it returns.
    EXPECT_EQ(unreachable->phase(), "creating");
    EXPECT_TRUE(eventually([&] { return unreachable->phase() == "payment"; }));
    EXPECT_EQ(requestsTo("GET", "/payments/upgrade-quote"), quotes);
}

TEST_F(CheckoutTest, AGuestWithoutATokenGetsTheFixedTextBeforeAnyRequest)
{
    // Both tokens are removed before the model starts, so the missing sign-in is noticed locally
    // and no order request goes out.
    runTask(m_store->remove(auth_store_keys::accessToken));
    runTask(m_store->remove(auth_store_keys::refreshToken));
    const auto model = open();
    EXPECT_EQ(model->phase(), "failed");
    EXPECT_EQ(model->errorText(), "Couldn't start the payment. Please try again.");
    EXPECT_FALSE(model->showUpgradeCard());
    EXPECT_EQ(requestsTo("POST", "/payments/orders"), 0);
}

TEST_F(CheckoutTest, AnOrderWithoutAPaymentLinkSaysSoAndStillPolls)
{
    // The link is a JSON null here, which the model turns into an empty string instead of a
    // failure.
    m_backend.route("POST", api("/payments/orders"), FakeReply::json(201, order("PENDING", "null")));
    const auto model = open("wxpay");
    EXPECT_EQ(model->phase(), "payment");
    EXPECT_EQ(model->payUrl(), "");
    EXPECT_EQ(model->accentColor(), QColor(0xFF07C160u));
    EXPECT_EQ(model->scanHint(), "Scan with WeChat");
    m_timers->advance(3000ms);
    EXPECT_TRUE(eventually([&] { return statusRequests() == 1; }));
}

// A quote alone is not enough for the card: with bonusDays 0 both labels stay empty and so does
// the line in the sheet. The second row checks the same numbers in Chinese.
TEST_F(CheckoutTest, AnUpgradeQuoteWithBonusDaysShowsItsCardAndSheetLine)
{
    const struct {
        const char *language;
        const char *quote;
        bool card;
        const char *bonus;
        const char *total;
    } rows[] = {
        {"en", R"({"planCode":"svip_30","bonusDays":12,"totalDays":42})", true, "+12 SVIP days", "42 Days SVIP"},
        {"zh", R"({"planCode":"svip_30","bonusDays":12,"totalDays":42})", true, "+12 SVIP天", "42 天 SVIP"},
        {"en", R"({"planCode":"svip_30","bonusDays":0,"totalDays":30})", false, "", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.quote);
        // Dropped before the language changes, so that the context open() asks for next does not
        // come from the previous round.
        m_container.reset();
        m_dialogs.requests.clear();
        m_language = QString::fromLatin1(row.language);
        m_backend.route("GET", api("/payments/upgrade-quote"), FakeReply::json(200, row.quote));
        const auto model = open();
        EXPECT_TRUE(eventually([&] { return requestsTo("GET", "/payments/upgrade-quote") > 0; }));
        settle();
        EXPECT_EQ(model->showUpgradeCard(), row.card);
        EXPECT_EQ(model->bonusLabel(), QString::fromUtf8(row.bonus));
        EXPECT_EQ(model->totalLabel(), QString::fromUtf8(row.total));
        answerStatus(R"({"status":"PAID","role":"svip"})");
        // A manual check gets the PAID answer without moving the timers.
        model->manualCheck();
        ASSERT_TRUE(eventually([&] { return m_dialogs.requests.size() == 1; }));
        EXPECT_EQ(m_dialogs.requests.first().properties.value("bonusText"), QString::fromUtf8(row.bonus));
        // Needed for the next round, whose wait for a quote request would otherwise be met at once
        // by this round's.
        m_backend.clearRequests();
        answerStatus(R"({"status":"PENDING"})");
    }
}

TEST_F(CheckoutTest, TheSupportLinkOpensAPrefilledPaymentTicket)
{
    const auto model = open();
    model->openTicket();
    ASSERT_EQ(m_navigator.stack.size(), 1);
    const QVariantMap ticket = m_navigator.stack.first().properties;
    EXPECT_EQ(ticket.value("initialCategory"), "PAYMENT_ISSUE");
    EXPECT_EQ(ticket.value("initialTitle"), "Paid but not credited");
    // The ticket quotes the outTradeNo of the order and not its orderId o-1, the amount formatted
    // from 2990 cents, and the plan code instead of the plan's display name.
    EXPECT_EQ(ticket.value("initialDescription"),
              "I completed the payment but my account wasn't upgraded. Please help me restore it (补单). My payment "
              "details:\n\nOrder: T20250307\nAmount: ¥29.90\nPlan: svip_30");
}

}  // namespace
