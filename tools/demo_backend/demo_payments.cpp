// The payments side of the demo backend: plans, orders, their status, the upgrade quote, the
// purchase history, and the demo-only pay link that stands in for the phone's payment app.

#include "tools/demo_backend/demo_backend.h"

#include "tools/demo_backend/demo_reply.h"
#include "utils/json_format_error.h"

#include <QUrl>

#include <algorithm>
#include <chrono>

namespace marvu::demo {
namespace {

using namespace std::chrono_literals;
using Reply = fake::FakeReply;

// Prices are in cents. The role is written in lower case because upgradeBonus() and createOrder()
// compare roles exactly, and the rebate rate counts credits for each whole yuan of the price.
struct DemoPlan {
    const char *code;
    const char *role;
    qint64 durationDays;
    qint64 priceCents;
    qint64 originalCents;
    const char *nameZh;
    const char *nameEn;
    qint64 rebateCreditsPerYuan;
};

// The order here is the order clients see, since listPlans() numbers the plans as it walks them.
// Codes must be unique, as findPlan() returns the first match, and those named in
// seedPaymentHistory() must stay, because it uses the result without a null check.
constexpr DemoPlan plans[] = {
    {"vip_30", "vip", 30, 2500, 3000, "VIP 月卡", "VIP Monthly", 1},
    {"vip_90", "vip", 90, 6800, 9000, "VIP 季卡", "VIP Quarterly", 1},
    {"vip_365", "vip", 365, 19800, 36000, "VIP 年卡", "VIP Yearly", 1},
    {"svip_30", "svip", 30, 4500, 5000, "SVIP 月卡", "SVIP Monthly", 2},
    {"svip_90", "svip", 90, 12800, 15000, "SVIP 季卡", "SVIP Quarterly", 2},
    {"svip_365", "svip", 365, 39800, 60000, "SVIP 年卡", "SVIP Yearly", 2},
};

// Null for an unknown or empty code. The result points into the constant table, so it stays valid
// for the whole run and callers may keep it.
const DemoPlan *findPlan(const QString &code)
{
    for (const DemoPlan &plan : plans) {
        if (code == QLatin1String(plan.code))
            return &plan;
    }
    return nullptr;
}

// Keeps the key in the reply with a null value when the time is unset, instead of leaving the key
// out.
Json timeOrNull(const std::optional<IsoTime> &time)
{
    return time ? jsonString(time->toIsoString()) : Json(nullptr);
}

// Whole VIP days left, as SVIP bonus days at the demo's rate of two for one.
qint64 upgradeBonus(const DemoAccount &account)
{
    if (account.role != QLatin1String("vip") || !account.vipExpiresAt)
        return 0;
    const auto left = account.vipExpiresAt->instant() - IsoTime::now().instant();
    // Each division rounds down: 61 days and 5 hours are 1469 hours, then 61 days, then 30 bonus
    // days. With less than two full days left the result is 0, which callers take as no upgrade. A
    // membership that has already run out is caught first, so the bonus is never negative.
    return left <= 0s ? 0 : qint64(std::chrono::duration_cast<std::chrono::hours>(left).count() / 24 / 2);
}

}  // namespace

// Registers the routes with fixed paths. The status and pay routes contain an order id, so
// createOrder() adds them when the order exists.
void DemoBackend::installPaymentRoutes()
{
    route("GET", "/payments/plans", &DemoBackend::listPlans);
    route("POST", "/payments/orders", &DemoBackend::createOrder);
    route("GET", "/payments/orders", &DemoBackend::listOrders);
    route("GET", "/payments/upgrade-quote", &DemoBackend::upgradeQuote);
}

// Gives the account "demo" one past order for each status the history can show. The account must
// exist before this runs; without it nothing is added.
void DemoBackend::seedPaymentHistory()
{
    DemoAccount *account = findAccount(QStringLiteral("demo"));
    if (!account)
        return;
    const IsoTime now = IsoTime::now();
    const struct {
        const char *status;
        const char *plan;
        std::chrono::days age;
        bool upgrade;
    } history[] = {
        {"PAID", "vip_30", std::chrono::days(120), false},
        {"PAID", "svip_90", std::chrono::days(80), true},
        {"REFUNDED", "vip_90", std::chrono::days(60), false},
        {"PARTIAL_REFUNDED", "svip_30", std::chrono::days(50), false},
        {"FAILED", "vip_30", std::chrono::days(40), false},
        {"EXPIRED", "vip_365", std::chrono::days(20), false},
        {"PENDING", "svip_30", std::chrono::days(0), false},
    };
    for (const auto &entry : history) {
        const DemoPlan &plan = *findPlan(QString::fromLatin1(entry.plan));
        DemoOrder order;
        // The counter moves on here, so the lines below see the next value: with m_nextId at 5 the
        // id ends in 5, the trade number in 6, and the method is alipay because 6 is even.
        order.id = QStringLiteral("demo-history-%1").arg(m_nextId++);
        order.outTradeNo = QStringLiteral("MV%1").arg(202500000000 + qint64(m_nextId));
        order.accountId = account->id;
        order.planCode = QString::fromLatin1(plan.code);
        order.method = m_nextId % 2 ? QStringLiteral("wxpay") : QStringLiteral("alipay");
        order.status = QString::fromLatin1(entry.status);
        order.role = QString::fromLatin1(plan.role);
        order.planNameZh = QString::fromUtf8(plan.nameZh);
        order.amountCents = plan.priceCents;
        order.durationDays = plan.durationDays;
        order.isUpgrade = entry.upgrade;
        // A fixed sample bonus, so the upgraded svip_90 order grants 90 + 12 = 102 days.
        order.bonusDays = entry.upgrade ? 12 : 0;
        order.createdAt = later(now, -entry.age - 10min);
        // An age of 0 belongs to the pending order: it was created 10 minutes ago and gets 30
        // minutes, so it has 20 left when the demo starts. The older entries get 15 minutes and
        // are long past their expiry.
        order.expiresAt = later(order.createdAt, entry.age.count() == 0 ? 30min : 15min);
        // What remains is paid, refunded and partly refunded. A refund follows a payment, so these
        // need paidAt as well, and listOrders() adds the paid amount and granted days only to
        // orders that have it.
        if (order.status != QLatin1String("PENDING") && order.status != QLatin1String("FAILED")
            && order.status != QLatin1String("EXPIRED")) {
            order.paidAt = later(order.createdAt, 2min);
            order.vipExpiresAfter = later(*order.paidAt, std::chrono::days(plan.durationDays + order.bonusDays));
        }
        m_orders.insert(order.id, order);
    }
}

DemoBackend::Reply DemoBackend::listPlans(const Request &request)
{
    // authorize() fills this with the answer to send when it finds no valid session. The other
    // handlers for signed-in users follow the same pattern.
    Reply refused;
    if (!authorize(request, refused))
        return refused;
    Json list = Json::array();
    qint64 sortOrder = 1;
    for (const DemoPlan &plan : plans) {
        // perDayCents is rounded to the nearest cent by adding half the divisor first: 6800 cents
        // over 90 days is (6800 + 45) / 90 = 76, where plain division would give 75.
        list.push_back(Json{{"code", plan.code},
                            {"role", plan.role},
                            {"durationDays", plan.durationDays},
                            {"priceCents", plan.priceCents},
                            {"originalCents", plan.originalCents},
                            {"perDayCents", (plan.priceCents + plan.durationDays / 2) / plan.durationDays},
                            {"nameZh", plan.nameZh},
                            {"nameEn", plan.nameEn},
                            {"sortOrder", sortOrder++},
                            {"rebateCreditsPerYuan", plan.rebateCreditsPerYuan}});
    }
    return jsonReply(200, list);
}

// Checks the session, the body, the plan and the method in that order, and stores nothing until
// they pass. It then saves a pending order, opens a status route and a pay route for it, and
// returns the pay link. Membership does not change here; payOrder() does that.
DemoBackend::Reply DemoBackend::createOrder(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    Json body;
    try {
        body = parseJson(request.body, QStringLiteral("order request"));
    } catch (const JsonFormatError &) {
        return messageReply(400, "The request body is not JSON");
    }
    // Valid JSON that is not an object, or a planCode that is not a string, gives an empty code
    // here and so ends in this 400 as well.
    const DemoPlan *plan = findPlan(textOf(body, "planCode"));
    if (!plan)
        return messageReply(400, "This plan is not on sale");
    const QString method = textOf(body, "method");
    if (method != QLatin1String("alipay") && method != QLatin1String("wxpay"))
        return jsonReply(400, Json{{"message", Json::array({"method must be alipay or wxpay"})}});

    const DemoAccount &account = *accountOf(*session);
    DemoOrder order;
    order.id = QStringLiteral("demo-order-%1").arg(m_nextId++);
    order.outTradeNo = QStringLiteral("MV%1").arg(202600000000 + qint64(m_nextId));
    order.accountId = account.id;
    order.planCode = QString::fromLatin1(plan->code);
    order.method = method;
    order.status = QStringLiteral("PENDING");
    order.role = QString::fromLatin1(plan->role);
    order.planNameZh = QString::fromUtf8(plan->nameZh);
    order.amountCents = plan->priceCents;
    order.durationDays = plan->durationDays;
    // The bonus is fixed when the order is made, from the membership the account has now, and
    // payOrder() later grants that stored number. A VIP with 61 days left who orders svip_30 gets
    // isUpgrade and 30 bonus days. With no bonus to give, an SVIP order counts as a normal
    // purchase.
    order.isUpgrade = order.role == QLatin1String("svip") && upgradeBonus(account) > 0;
    order.bonusDays = order.isUpgrade ? upgradeBonus(account) : 0;
    // Dividing first counts whole yuan only: 12800 cents at 2 credits give 128 * 2 = 256, and a
    // price of 2550 cents at 1 credit would give 25.
    order.rebateCredits = plan->priceCents / 100 * plan->rebateCreditsPerYuan;
    order.createdAt = IsoTime::now();
    order.expiresAt = later(order.createdAt, 30min);
    // Stored before the routes are registered, because both handlers find the order in m_orders by
    // its id.
    m_orders.insert(order.id, order);

    // The handler runs long after this function has returned, so it captures a copy of the id and
    // looks up the order afresh, which also lets it see a later payment.
    routeAt("GET", apiPrefix() + QStringLiteral("/payments/orders/%1/status").arg(order.id),
            [this, id = order.id](const Request &statusRequest) { return orderStatus(statusRequest, id); });
    // Registered on the server directly and outside apiPrefix(). The handler asks for no session,
    // since whoever opens the link, such as a phone's browser, is not signed in to the client's
    // account.
    m_server.route("GET", QStringLiteral("/demo/pay/") + order.id, [this, id = order.id](const Request &) {
        return payOrder(id);
    });
    const QString payUrl = payLink(order.id);
    emit served(QStringLiteral("order %1 for %2: open %3 to pay it").arg(order.id, account.username, payUrl));
    return jsonReply(201, Json{{"orderId", jsonString(order.id)},
                               {"outTradeNo", jsonString(order.outTradeNo)},
                               {"status", "PENDING"},
                               {"payUrl", jsonString(payUrl)},
                               {"payType", "qr"},
                               {"amountCents", order.amountCents},
                               {"role", jsonString(order.role)},
                               {"planNameZh", jsonString(order.planNameZh)},
                               {"durationDays", order.durationDays},
                               {"createdAt", jsonString(order.createdAt.toIsoString())}});
}

// The path must match the pay route that createOrder() registers, or the link leads nowhere.
QString DemoBackend::payLink(const QString &orderId) const
{
    return m_origin + QStringLiteral("/demo/pay/") + orderId;
}

DemoBackend::Reply DemoBackend::orderStatus(const Request &request, const QString &orderId)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    const auto order = m_orders.constFind(orderId);
    // An order of another account gets the same answer as an unknown one, so the reply does not
    // reveal that it exists.
    if (order == m_orders.constEnd() || order->accountId != session->accountId)
        return messageReply(404, "No such order");
    Json status{{"status", jsonString(order->status)}, {"planNameZh", jsonString(order->planNameZh)}};
    // The membership fields are sent once the order is paid; before that a polling client sees
    // just the status and the plan name.
    if (order->status == QLatin1String("PAID")) {
        status["role"] = jsonString(order->role);
        status["vipExpiresAt"] = timeOrNull(order->vipExpiresAfter);
        status["rebateCredits"] = order->rebateCredits;
    }
    return jsonReply(200, status);
}

// Plays the payment provider: opening the link counts as paying. The membership is extended while
// the order is pending, so opening the link again grants nothing more and gives the same page.
DemoBackend::Reply DemoBackend::payOrder(const QString &orderId)
{
    // A reference, so that the changes below reach the stored order. The [] operator would insert
    // an empty order for an unknown id, but the route that leads here exists only for ids
    // createOrder() has stored.
    DemoOrder &order = m_orders[orderId];
    DemoAccount *account = nullptr;
    for (DemoAccount &candidate : m_accounts) {
        if (candidate.id == order.accountId)
            account = &candidate;
    }
    if (!account)
        return Reply::text(404, "No such order\n");
    if (order.status == QLatin1String("PENDING")) {
        const IsoTime now = IsoTime::now();
        // The account must be extended before its expiry is copied into the order below, as
        // orderStatus() reports that copy as the new end of membership. An svip_30 order with 30
        // bonus days adds 60 days.
        account->extendMembership(order.role, std::chrono::days(order.durationDays + order.bonusDays), now);
        order.status = QStringLiteral("PAID");
        order.paidAt = now;
        order.vipExpiresAfter = account->vipExpiresAt;
        if (order.rebateCredits > 0)
            recordCredit(*account, order.rebateCredits, "purchase_rebate", now);
    }
    emit served(QStringLiteral("order %1 paid: %2 is %3 until %4")
                    .arg(order.id, account->username, account->role, order.vipExpiresAfter->toIsoString()));
    return Reply::text(200, QStringLiteral("Order %1 is paid. Return to the client.\n").arg(order.outTradeNo).toUtf8());
}

DemoBackend::Reply DemoBackend::listOrders(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    QList<DemoOrder> mine;
    for (const DemoOrder &order : std::as_const(m_orders)) {
        if (order.accountId == session->accountId)
            mine.append(order);
    }
    // Newest first. The map is keyed by id, so its own order says nothing about time.
    std::sort(mine.begin(), mine.end(),
              [](const DemoOrder &a, const DemoOrder &b) { return a.createdAt.instant() > b.createdAt.instant(); });
    Json list = Json::array();
    for (const DemoOrder &order : mine) {
        Json record{{"orderId", jsonString(order.id)},
                    {"outTradeNo", jsonString(order.outTradeNo)},
                    {"status", jsonString(order.status)},
                    {"planCode", jsonString(order.planCode)},
                    {"planNameZh", jsonString(order.planNameZh)},
                    {"role", jsonString(order.role)},
                    {"amountCents", order.amountCents},
                    {"paymentMethod", jsonString(order.method)},
                    {"isUpgrade", order.isUpgrade},
                    {"durationDays", order.durationDays},
                    {"createdAt", jsonString(order.createdAt.toIsoString())},
                    {"expiresAt", timeOrNull(order.expiresAt)},
                    {"paidAt", timeOrNull(order.paidAt)},
                    {"vipExpiresAfter", timeOrNull(order.vipExpiresAfter)}};
        if (order.paidAt) {
            // A partial refund is shown as half the price, so svip_30 at 4500 cents reads 2250. A
            // full refund still shows the whole amount that was paid.
            record["paidAmountCents"] = order.status == QLatin1String("PARTIAL_REFUNDED") ? order.amountCents / 2 : order.amountCents;
            record["grantedDays"] = order.durationDays + order.bonusDays;
            record["bonusDays"] = order.bonusDays;
        }
        list.push_back(record);
    }
    return jsonReply(200, list);
}

// Uses the same upgradeBonus() as createOrder(), so the quote matches the order unless the days
// left change in between. An unknown plan, a plan that is not SVIP and an account with no bonus
// share one 404, which tells the client that there is no upgrade to offer.
DemoBackend::Reply DemoBackend::upgradeQuote(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    const QString code = request.query.queryItemValue(QStringLiteral("planCode"), QUrl::FullyDecoded);
    const DemoPlan *plan = findPlan(code);
    const qint64 bonus = upgradeBonus(*accountOf(*session));
    if (!plan || QLatin1String(plan->role) != QLatin1String("svip") || bonus <= 0)
        return messageReply(404, "No upgrade for this plan");
    // remainingVipDays is worked back from the bonus, so it counts the days that are converted: 61
    // days left give a bonus of 30 and are quoted as 60. For svip_30 totalDays is then 30 + 30 =
    // 60.
    return jsonReply(200, Json{{"planCode", plan->code},
                               {"planNameZh", plan->nameZh},
                               {"planNameEn", plan->nameEn},
                               {"durationDays", plan->durationDays},
                               {"chargeCents", plan->priceCents},
                               {"remainingVipDays", bonus * 2},
                               {"bonusDays", bonus},
                               {"totalDays", plan->durationDays + bonus}});
}

}  // namespace marvu::demo
