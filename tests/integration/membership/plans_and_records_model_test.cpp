/*
 * Drives the plans and payment records view models against a fake backend and checks what their
 * screens would show. Each open helper sets its HTTP routes, starts a model and polls until it has
 * left "loading", as loads run asynchronously. Tests read the model's state and cards, call
 * actions such as showPaymentSheet or continuePayment, and look at the dialogs and routes the
 * fakes recorded. Setting a route again changes nothing in the model until it loads again. Tests
 * that sign in differently per row drop the provider container between rows, so no sign-in state
 * carries over.
 */
#include "integration/membership/membership_screen_fixture.h"
#include "l10n/app_localizations.h"
#include "providers/auth_provider.h"
#include "providers/payment_providers.h"
#include "screens/payment_records/payment_records_screen_model.h"
#include "screens/plans/plans_screen_model.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// Builds one plan as the backend sends it. perDayCents is fixed at 83, which fits 2500 cents over
// 30 days (83.3) and does not follow the other arguments, so the daily price is only checked on
// plans of that size.
Json plan(const char *code, const char *role, qint64 days, qint64 price, qint64 sortOrder,
          std::optional<qint64> original = std::nullopt, qint64 rebate = 0)
{
    Json value{{"code", code},     {"role", role},       {"durationDays", days},  {"priceCents", price},
               {"perDayCents", 83}, {"nameZh", "中文名"}, {"nameEn", "English"}, {"sortOrder", sortOrder},
               {"rebateCreditsPerYuan", rebate}};
    // With no original price the key is left out, not sent as null; plan y2 below relies on this
    // for its empty "original" label.
    if (original)
        value["originalCents"] = *original;
    return value;
}

// Puts a member, an expired member or a guest in front of a chosen plan list. The language has to
// be set before open is called, since open makes the scope.
class PlansTest : public MembershipScreenTest {
protected:
    // A user of `role` whose membership ends `expiresIn` seconds from now (none: no end).
    static Json member(const char *role, std::optional<qint64> expiresIn)
    {
        // Without expiresIn the user keeps the fields userJson gives it. A negative value is a
        // time already past: -86400 ended a day ago.
        Json user = userJson(role);
        if (expiresIn)
            user["vipExpiresAt"] = IsoTime::utc(SysMicros(std::chrono::seconds(Now + *expiresIn))).toIsoString().toStdString();
        return user;
    }

    // Signs in as `user` (none: a guest) and opens the plans with `plans` once both have loaded.
    std::unique_ptr<PlansScreenModel> open(const std::optional<Json> &user, const Json &plans)
    {
        // A guest starts from a stored sign-in too, with the default user; the switch to guest
        // follows once the status is known.
        storeSignIn(validToken(), "r1", user.value_or(userJson()));
        m_backend.route("GET", api("/payments/plans"), FakeReply::json(200, QByteArray::fromStdString(plans.dump())));
        // For a guest the body is the JSON text null, which is what a default Json dumps to.
        m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(user.value_or(Json()).dump())));
        auto model = std::make_unique<PlansScreenModel>();
        model->start(context());
        // EXPECT is used because a gtest ASSERT needs a function returning void, so after a
        // time-out the test goes on with a model that has not loaded. Both the list and the
        // sign-in status are awaited, as the tier shown depends on the role.
        EXPECT_TRUE(eventually([&] {
            const AuthStatus status = scope().read(authProvider).status();
            return model->plansState() != "loading" && status != AuthStatus::unknown;
        }));
        // Done only after the status has settled, so that restoring the stored session cannot
        // finish later and replace the guest.
        if (!user)
            scope().notifier(authProvider).continueAsGuest();
        return model;
    }

    // Keeps the order tierPlans gives, so comparing the result checks the sorting as well as which
    // plans are there.
    static QStringList codes(const PlansScreenModel &model)
    {
        QStringList found;
        for (const Plan &plan : model.tierPlans())
            found.append(plan.code);
        return found;
    }
};

TEST_F(PlansTest, TierSegmentsBannersAndCurrentPlanFollowTheRole)
{
    // One plan per tier: exactly one card shows whichever tier is in effect, and its currentPlan
    // flag can be read without a search.
    const Json plans = Json::array({plan("v30", "vip", 30, 2500, 1), plan("s30", "svip", 30, 4500, 1)});
    // "selected" is the tier asked for and "tier" the one in effect. They differ for SVIP users,
    // who ask for "vip" but stay on "svip", their only segment, even after expiry. Expiry does
    // clear currentPlan, and the upgrade banner needs a running VIP membership with the SVIP tier
    // selected.
    const struct {
        const char *name;
        std::optional<Json> user;
        const char *selected;
        QStringList segments;
        const char *tier;
        bool upgradeBanner;
        bool currentPlan;
        bool header;
    } rows[] = {
        {"svip member", member("svip", 86400), "vip", {"SVIP"}, "svip", false, true, true},
        {"expired svip", member("svip", -86400), "vip", {"SVIP"}, "svip", false, false, true},
        {"paid vip on svip", member("vip", 86400), "svip", {"VIP", "SVIP"}, "svip", true, false, true},
        {"paid vip on vip", member("vip", 86400), "vip", {"VIP", "SVIP"}, "vip", false, true, true},
        {"expired vip on svip", member("vip", -86400), "svip", {"VIP", "SVIP"}, "svip", false, false, true},
        {"guest", std::nullopt, "vip", {"VIP", "SVIP"}, "vip", false, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Makes scope() build new providers for this row's user. The previous row's model is gone
        // by now, as it lives inside the loop body; it was started with a pointer to the old
        // container and must not outlive it.
        m_container.reset();
        const auto model = open(row.user, plans);
        model->selectTier(row.selected);
        EXPECT_EQ(model->tierSegments(), row.segments);
        EXPECT_EQ(model->effectiveTier(), row.tier);
        EXPECT_EQ(model->showUpgradeBanner(), row.upgradeBanner);
        EXPECT_EQ(model->showHeader(), row.header);
        // Stops the test here if the list is empty, since first() needs an element.
        ASSERT_EQ(model->plans().size(), 1);
        EXPECT_EQ(model->plans().first().toMap().value("currentPlan").toBool(), row.currentPlan);
    }
}

TEST_F(PlansTest, HeaderNamesTheTierByRoleAndTheTimeLeft)
{
    // Ten seconds short of three days is 259190 s, or 2 days 23:59:50, and must read as 3, so a
    // started day counts as a whole one. Without an end a VIP is "Permanent" while a free user
    // gets the upgrade line. An expired VIP keeps the tier name but loses the tier's tint.
    const struct {
        std::optional<Json> user;
        const char *tier;
        const char *line;
        const char *tint;
    } rows[] = {
        {member("svip", 86400 * 3 - 10), "SVIP", "3 days remaining", "svip"},
        {member("vip", std::nullopt), "VIP", "Permanent", "vip"},
        {member("vip", -10), "VIP", "Upgrade to unlock faster, more stable nodes", "primary"},
        {member("free", std::nullopt), "Free", "Upgrade to unlock faster, more stable nodes", "primary"},
    };
    for (const auto &row : rows) {
        m_container.reset();
        const auto model = open(row.user, Json::array());
        EXPECT_EQ(model->headerTier(), row.tier);
        EXPECT_EQ(model->headerLine(), row.line);
        EXPECT_EQ(model->headerTint(), row.tint);
    }
}

TEST_F(PlansTest, CardsAreSortedAndShowPricesDurationsAndSavings)
{
    // Listed out of order, with sortOrder 3 first, so the expected codes only come out if the
    // model sorts. The rows also cover an original price above, equal to and missing beside the
    // price, and a length of 0 days.
    const Json plans = Json::array({
        plan("y1", "vip", 365, 19900, 3, 30000),
        plan("m1", "vip", 30, 2500, 1, 3000, 2),
        plan("d31", "vip", 31, 2550, 2, 2550, 5),
        plan("y2", "vip", 730, 2500, 4),
        plan("z", "vip", 0, 100, 5),
    });
    const auto model = open(member("free", std::nullopt), plans);
    EXPECT_EQ(codes(*model), (QStringList{"m1", "d31", "y1", "y2", "z"}));
    const QVariantList cards = model->plans();
    const auto card = [&](int index) { return cards.at(index).toMap(); };
    EXPECT_EQ(card(0).value("durationLabel"), "30 Days");
    EXPECT_TRUE(card(0).value("mostPopular").toBool());
    EXPECT_EQ(card(0).value("price"), "¥25");
    EXPECT_EQ(card(0).value("original"), "¥30");
    // (3000 - 2500) / 3000 is 16.7%, rounded to 17.
    EXPECT_EQ(card(0).value("save"), "Save 17%");
    EXPECT_EQ(card(0).value("perDay"), "¥0.83/day");
    EXPECT_EQ(card(1).value("durationLabel"), "31 Days");
    EXPECT_FALSE(card(1).value("mostPopular").toBool());
    // Cents appear only when there are some: 2550 gives "¥25.50", while 2500 above gives "¥25".
    EXPECT_EQ(card(1).value("price"), "¥25.50");
    EXPECT_EQ(card(1).value("original"), "¥25.50");
    // An original price equal to the price saves nothing, so this label is empty although
    // "original" is still filled in.
    EXPECT_EQ(card(1).value("save"), "");
    // Multiples of 365 are counted in years: 365 gives 1, 730 gives 2 and 0 gives 0, while 31
    // above stays in days.
    EXPECT_EQ(card(2).value("durationLabel"), "1 Year");
    EXPECT_EQ(card(3).value("durationLabel"), "2 Year");
    EXPECT_EQ(card(3).value("original"), "");
    EXPECT_EQ(card(4).value("durationLabel"), "0 Year");
    // Only the first plan's rebate counts.
    EXPECT_EQ(model->rebateBanner(), "Earn credits with every purchase: 2 credit(s) per ¥1");
}

TEST_F(PlansTest, ChineseLabelsAndTheLocaleChoosesThePlanName)
{
    // Has to come before open, because the scope takes the value of m_language when it is made and
    // a later change would not reach it.
    m_language = "zh";
    const auto model = open(member("free", std::nullopt),
                            Json::array({plan("y1", "vip", 365, 19900, 1, std::nullopt, 0), plan("m1", "vip", 30, 2500, 2, 2550, 3)}));
    // open waits for the plans and the sign-in but not for the locale, so without this wait the
    // labels could still be read in English.
    ASSERT_TRUE(eventually([&] { return model->isChinese(); }));
    const QVariantList cards = model->plans();
    EXPECT_EQ(cards.at(0).toMap().value("durationLabel"), "1年");
    EXPECT_EQ(cards.at(0).toMap().value("name"), "中文名");
    EXPECT_EQ(cards.at(1).toMap().value("durationLabel"), "30天");
    EXPECT_EQ(cards.at(1).toMap().value("perDay"), "¥0.83/天");
    // (2550 - 2500) / 2550 is 1.96%, rounded to 2.
    EXPECT_EQ(cards.at(1).toMap().value("save"), "省 2%");
    // The first plan, y1, has a rebate of 0, and the 3 of the second does not take its place, so
    // there is no banner.
    EXPECT_EQ(model->rebateBanner(), "");
    EXPECT_EQ(model->matrixRows().size(), 8);
    EXPECT_EQ(model->matrixRows().at(3).toMap().value("free"), "15 GB / 月");
}

TEST_F(PlansTest, AMethodFromTheSheetOpensTheCheckoutAndADismissalNothing)
{
    // Opened as a guest, which shows that the sheet and the checkout do not require a signed-in
    // user.
    const auto model = open(std::nullopt, Json::array({plan("C", "vip", 30, 2500, 1)}));
    model->showPaymentSheet(0);
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests.first().properties.value("title"), "English · ¥25");
    // Answers the held sheet with the chosen method. The waiting flow resumes after that and then
    // opens the checkout, so the stack is polled.
    m_dialogs.closeNext("wxpay");
    ASSERT_TRUE(eventually([&] { return m_navigator.stack.size() == 1; }));
    const Route checkout = m_navigator.stack.first();
    EXPECT_TRUE(checkout.page.toString().endsWith("CheckoutScreen.qml"));
    EXPECT_EQ(checkout.properties.value("planCode"), "C");
    EXPECT_EQ(checkout.properties.value("method"), "wxpay");
    EXPECT_EQ(checkout.properties.value("amountCents").toLongLong(), 2500);

    model->showPaymentSheet(0);
    // A null QVariant is how the sheet reports that it was dismissed.
    m_dialogs.closeNext(QVariant());
    // There is no event to poll for when nothing should happen, so a fixed wait gives a wrongly
    // opened checkout time to appear. The one route left is the first checkout, which was never
    // popped.
    QTest::qWait(50);
    EXPECT_EQ(m_navigator.stack.size(), 1);
}

TEST_F(PlansTest, AFailedLoadOffersRetryWhichLoadsAgain)
{
    // open is not used here, since it would route the plans to a 200 reply.
    m_backend.route("GET", api("/payments/plans"), FakeReply::json(500, "{}"));
    auto model = std::make_unique<PlansScreenModel>();
    model->start(context());
    ASSERT_TRUE(eventually([&] { return model->plansState() == "error"; }));
    // Replaced before retry is called, so that the second load meets the good reply.
    m_backend.route("GET", api("/payments/plans"), FakeReply::json(200, QByteArray::fromStdString(Json::array({plan("a", "vip", 30, 1, 1)}).dump())));
    model->retry();
    ASSERT_TRUE(eventually([&] { return model->plansState() == "data"; }));
    EXPECT_EQ(model->plans().size(), 1);
}

TEST_F(PlansTest, AGuestWhoseListIsRefusedIsOfferedTheSignInNotAFailure)
{
    // The plan list is refused while the user request succeeds, so the refusal concerns the list
    // alone.
    m_backend.route("GET", api("/payments/plans"), FakeReply::json(401, R"({"code":"UNAUTHORIZED"})"));
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(userJson().dump())));
    auto model = std::make_unique<PlansScreenModel>();
    model->start(context());
    ASSERT_TRUE(eventually([&] { return scope().read(authProvider).status() != AuthStatus::unknown; }));
    scope().notifier(authProvider).continueAsGuest();
    // The list was first requested with the stored sign-in. Dropping that result makes the model
    // ask again as a guest, and it is this second refusal that has to give "signIn" instead of
    // "error".
    scope().invalidate(plansProvider);
    ASSERT_TRUE(eventually([&] { return model->plansState() != "loading"; }));
    EXPECT_EQ(model->plansState(), "signIn");

    model->signIn();
    ASSERT_FALSE(m_navigator.stack.isEmpty());
    EXPECT_EQ(m_navigator.stack.last().page.fileName(), "LoginScreen.qml");
}

// Feeds the records model a list of orders, with expiry times set relative to the fixture's Now.
class RecordsTest : public MembershipScreenTest {
protected:
    // A status such as 500 makes the load fail, and the wait ends then too, because "error" is
    // also no longer "loading".
    std::unique_ptr<PaymentRecordsScreenModel> open(const Json &records, int status = 200)
    {
        m_backend.route("GET", api("/payments/orders"), FakeReply::json(status, QByteArray::fromStdString(records.dump())));
        auto model = std::make_unique<PaymentRecordsScreenModel>();
        model->start(context());
        EXPECT_TRUE(eventually([&] { return model->listState() != "loading"; }));
        return model;
    }

    // at(600) is ten minutes ahead and at(-600) ten minutes past, as ISO text in UTC.
    static QString at(qint64 secondsFromNow)
    {
        return IsoTime::utc(SysMicros(std::chrono::seconds(Now + secondsFromNow))).toIsoString();
    }
};

TEST_F(RecordsTest, StatusLabelsTonesDimmingAndReceipts)
{
    const auto english = lookupAppLocalizations("en");
    const auto chinese = lookupAppLocalizations("zh");
    // CHARGEBACK stands for a status that has no label of its own: it is shown as received in both
    // languages, neither dimmed nor tappable. EXPIRED shares its tone but is dimmed. Only the paid
    // and the two refunded statuses are tappable.
    const struct {
        const char *status;
        const char *english;
        const char *chinese;
        const char *tone;
        bool dimmed;
        bool tappable;
    } rows[] = {
        {"PAID", "Paid", "已支付", "success", false, true},
        {"PENDING", "Pending", "待支付", "warning", false, false},
        {"EXPIRED", "Expired", "已过期", "secondary", true, false},
        {"FAILED", "Failed", "失败", "danger", true, false},
        {"REFUNDED", "Refunded", "已退款", "primary", false, true},
        {"PARTIAL_REFUNDED", "Refunded", "已退款", "primary", false, true},
        {"CHARGEBACK", "CHARGEBACK", "CHARGEBACK", "secondary", false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.status);
        EXPECT_EQ(recordStatusLook(row.status, *english).label, QString::fromUtf8(row.english));
        EXPECT_EQ(recordStatusLook(row.status, *chinese).label, QString::fromUtf8(row.chinese));
        EXPECT_EQ(recordStatusLook(row.status, *english).tone, row.tone);
        PaymentRecord record;
        record.status = row.status;
        EXPECT_EQ(PaymentRecordsScreenModel::isDimmed(record), row.dimmed);
        EXPECT_EQ(PaymentRecordsScreenModel::isTappable(record), row.tappable);
    }
}

TEST_F(RecordsTest, ReceiptLinesFollowTheRecord)
{
    const auto english = lookupAppLocalizations("en");
    const auto chinese = lookupAppLocalizations("zh");
    // Flattens each row to "label=value", so that one list comparison checks the texts, their
    // order and which rows are left out.
    const auto values = [](const QVariantList &rows) {
        QStringList lines;
        for (const QVariant &row : rows)
            lines.append(row.toMap().value("label").toString() + "=" + row.toMap().value("value").toString());
        return lines;
    };
    // Both amounts are given to show which one wins: the 2990 paid, not the 3000 ordered, becomes
    // ¥29.90. The times carry no zone and are expected back unshifted, 09:05 as 09:05.
    PaymentRecord paid = PaymentRecord::fromJson(Json{{"orderId", "o"}, {"status", "PAID"}, {"outTradeNo", "T1"},
                                                      {"planNameZh", "SVIP 月卡"}, {"amountCents", 3000},
                                                      {"paidAmountCents", 2990}, {"isUpgrade", true}, {"bonusDays", 12},
                                                      {"grantedDays", 30}, {"paidAt", "2025-03-07T09:05:00"},
                                                      {"vipExpiresAfter", "2025-04-06T09:05:00"}});
    EXPECT_EQ(values(receiptRows(paid, *english)),
              (QStringList{"Item=SVIP 月卡", "Order No.=T1", "Paid at=2025-03-07 09:05", "Amount=¥29.90",
                           "Granted=30 Days (incl. bonus 12)", "Expires=2025-04-06"}));
    // Index 4 is the granted line, after the item, order number, payment time and amount.
    EXPECT_EQ(values(receiptRows(paid, *chinese)).at(4), "获得时长=30天 (含折算赠送 12)");
    // The bonus note needs both an upgrade and a bonus above zero. Each is switched off alone,
    // which is why bonusDays goes back to 12 before isUpgrade is cleared.
    paid.bonusDays = 0;
    EXPECT_EQ(values(receiptRows(paid, *english)).at(4), "Granted=30 Days");
    paid.bonusDays = 12;
    paid.isUpgrade = false;
    EXPECT_EQ(values(receiptRows(paid, *chinese)).at(4), "获得时长=30天");
    // With no paid amount the ordered 3000 is shown. The item and order number keep their rows
    // with empty values, while the payment time, granted days and expiry lose theirs.
    const PaymentRecord bare = PaymentRecord::fromJson(Json{{"orderId", "o"}, {"status", "PAID"}, {"amountCents", 3000}});
    EXPECT_EQ(values(receiptRows(bare, *english)), (QStringList{"Item=", "Order No.=", "Amount=¥30"}));
}

TEST_F(RecordsTest, OnlyALivePendingOrderCanBeContinuedAndItMakesANewCheckout)
{
    // Orders a and d are still alive, b ended ten minutes ago and c has no end at all, which
    // counts as not resumable.
    const auto model = open(Json::array({
        Json{{"orderId", "a"}, {"status", "PENDING"}, {"planCode", "vip_30"}, {"amountCents", 2500}, {"expiresAt", at(600).toStdString()}},
        Json{{"orderId", "b"}, {"status", "PENDING"}, {"planCode", "vip_30"}, {"expiresAt", at(-600).toStdString()}},
        Json{{"orderId", "c"}, {"status", "PENDING"}, {"planCode", "vip_30"}},
        Json{{"orderId", "d"}, {"status", "PENDING"}, {"planCode", "svip_90"}, {"amountCents", 9000},
             {"paymentMethod", "wxpay"}, {"expiresAt", at(600).toStdString()}},
    }));
    const QVariantList cards = model->records();
    ASSERT_EQ(cards.size(), 4);
    EXPECT_TRUE(cards.at(0).toMap().value("resumable").toBool());
    EXPECT_FALSE(cards.at(1).toMap().value("resumable").toBool());
    EXPECT_FALSE(cards.at(2).toMap().value("resumable").toBool());
    model->continuePayment(1);
    model->continuePayment(2);
    // Meaningful without a wait, because a checkout is pushed during the call itself, as the count
    // of 2 checked straight after the next calls shows.
    EXPECT_TRUE(m_navigator.stack.isEmpty());
    model->continuePayment(0);
    model->continuePayment(3);
    ASSERT_EQ(m_navigator.stack.size(), 2);
    // Order a names no payment method and falls back to "alipay"; d passes on its own "wxpay".
    EXPECT_EQ(m_navigator.stack.at(0).properties.value("method"), "alipay");
    EXPECT_EQ(m_navigator.stack.at(0).properties.value("amountCents").toLongLong(), 2500);
    EXPECT_EQ(m_navigator.stack.at(1).properties.value("method"), "wxpay");
    EXPECT_EQ(m_navigator.stack.at(1).properties.value("planCode"), "svip_90");
    // Pending cards open no receipt.
    model->showReceipt(0);
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
}

TEST_F(RecordsTest, TheListIsLoadedAgainOnceTheCheckoutItOpenedHasClosed)
{
    const auto model = open(Json::array({Json{{"orderId", "a"}, {"status", "PENDING"}, {"planCode", "vip_30"},
                                              {"amountCents", 2500}, {"expiresAt", at(600).toStdString()}}}));
    model->continuePayment(0);
    ASSERT_EQ(m_navigator.stack.size(), 1);
    // Changed while the checkout is open, so that a list loaded after this point would show
    // "Paid".
    m_backend.route("GET", api("/payments/orders"),
                    FakeReply::json(200, R"([{"orderId":"a","status":"PAID","planCode":"vip_30","amountCents":2500}])"));
    flushMicrotasks();
    EXPECT_EQ(model->records().first().toMap().value("statusLabel"), "Pending") << "not while the checkout is open";

    // Closing the route is what starts the reload. The reply arrives later, hence the poll.
    m_navigator.pop();
    ASSERT_TRUE(eventually([&] { return model->records().first().toMap().value("statusLabel") == "Paid"; }));
    EXPECT_FALSE(model->records().first().toMap().value("resumable").toBool());
}

TEST_F(RecordsTest, EmptyAndFailedListsCanBeReloaded)
{
    const auto failed = open(Json::object(), 500);
    EXPECT_EQ(failed->listState(), "error");
    m_backend.route("GET", api("/payments/orders"), FakeReply::json(200, "[]"));
    failed->refresh();
    ASSERT_TRUE(eventually([&] { return failed->listState() == "empty"; }));
    // The markup in the name has to come through the model unchanged, neither stripped nor
    // escaped.
    m_backend.route("GET", api("/payments/orders"), FakeReply::json(200, R"([{"orderId":"o","status":"PAID","planNameZh":"<b>月卡</b>"}])"));
    failed->refresh();
    ASSERT_TRUE(eventually([&] { return failed->listState() == "data"; }));
    EXPECT_EQ(failed->records().first().toMap().value("planName"), "<b>月卡</b>");
    failed->showReceipt(0);
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    // The first load and two refreshes make 3, so the failed load was not repeated by itself and
    // opening the receipt asked for nothing.
    EXPECT_EQ(requestsTo("GET", "/payments/orders"), 3);
}

}  // namespace
