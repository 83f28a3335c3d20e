// The credits and invitation side of the demo backend: a credit history with every reason code,
// packages of VIP days for credits, redemption, and the invitation figures, invites, settings and
// reward notifications.

#include "tools/demo_backend/demo_backend.h"

#include "tools/demo_backend/demo_reply.h"
#include "utils/json_format_error.h"

#include <algorithm>
#include <chrono>

namespace marvu::demo {
namespace {

using Reply = fake::FakeReply;

// A membership offer priced in credits. The list and the redemption both read the table below, so
// an id sent out by one is the id the other accepts as packageId.
struct DemoPackage {
    const char *id;
    qint64 days;
    qint64 credits;
};

// Longer packages cost less per day: 70 credits for 7 days is 10 a day, 240 for 30 is 8, and 600
// for 90 is about 6.7.
constexpr DemoPackage packages[] = {{"vip_7d", 7, 70}, {"vip_30d", 30, 240}, {"vip_90d", 90, 600}};

}  // namespace

// Registering a route checks no sign-in, so each of these handlers calls authorize first and
// returns the refusal it filled in when there is no session.
void DemoBackend::installCreditRoutes()
{
    route("GET", "/credits/history", &DemoBackend::creditHistory);
    route("GET", "/credits/packages", &DemoBackend::creditPackages);
    route("POST", "/credits/redeem", &DemoBackend::redeemCredits);
    route("GET", "/referrals/stats", &DemoBackend::referralStats);
    route("GET", "/referrals/history", &DemoBackend::referralHistory);
    route("GET", "/referrals/config/public", &DemoBackend::referralConfig);
    route("GET", "/referrals/notifications", &DemoBackend::referralNotifications);
}

QString DemoBackend::referralCodeOf(const DemoAccount &account)
{
    // Six characters of the invite-code alphabet, the same for an account in every run.
    static const QString alphabet = QStringLiteral("23456789ABCDEFGHJKMNPQRSTVWXYZ");
    // FNV-1a over the UTF-16 units of the account id. The arithmetic is unsigned, so overflow
    // wraps in a defined way and the code comes out the same everywhere.
    quint32 hash = 2166136261u;
    for (const QChar c : account.id)
        hash = (hash ^ c.unicode()) * 16777619u;
    QString code;
    for (int i = 0; i < 6; ++i) {
        // The alphabet has 30 characters, so the remainder is an index from 0 to 29, and the
        // division below drops the part just used.
        code.append(alphabet.at(int(hash % quint32(alphabet.size()))));
        hash /= quint32(alphabet.size());
        // Mixing in the position spreads the value out again. Without it the hash would shrink
        // thirtyfold on each pass and leave less for the later characters.
        hash = hash * 31u + quint32(i);
    }
    return code;
}

// Does nothing when there is no "demo" account. The entries go through recordCredit, so they have
// the same shape and running balance as those made by a redemption.
void DemoBackend::seedCreditHistory()
{
    DemoAccount *account = findAccount(QStringLiteral("demo"));
    if (!account)
        return;
    // Ages are in days and run from oldest to newest. recordCredit puts each entry at the front,
    // so this order is what makes the stored list newest first.
    const struct {
        const char *reason;
        qint64 amount;
        qint64 age;
    } history[] = {
        {"referral_connect", 10, 60},          {"referral_activated", 20, 55},
        {"purchase_rebate", 25, 50},           {"referral_paid_bonus", 60, 45},
        {"redeem_vip", -70, 40},               {"referral_clawback", -20, 35},
        {"referral_clawback_reversed", 20, 30}, {"purchase_rebate_clawback", -25, 25},
        {"purchase_rebate_clawback_reversed", 25, 20}, {"fraud_reversal", -10, 15},
        {"admin_adjustment", 100, 10},
    };
    qint64 total = 0;
    for (const auto &entry : history)
        total += entry.amount;
    const qint64 balance = account->credits;
    // recordCredit adds each amount to the balance, so the account has to start lower by their
    // sum, 135. With 300 credits it is set to 165, and the last entry brings it back to 300, which
    // is also that entry's balanceAfter.
    account->credits = balance - total;
    for (const auto &entry : history)
        recordCredit(*account, entry.amount, entry.reason, later(IsoTime::now(), -std::chrono::days(entry.age)));
    m_rewardNotifications.insert(account->id, 2);
}

// Changes the balance and the history together; altering credits elsewhere leaves no transaction.
// The amount is signed: spending 70 credits is passed as -70 and stored as a debit of -70, while
// zero counts as a credit.
void DemoBackend::recordCredit(DemoAccount &account, qint64 amount, const char *reason, const IsoTime &at)
{
    // Must come before the entry is built, because balanceAfter reads the new balance.
    account.credits += amount;
    Json &list = m_creditHistory[account.id];
    // The first entry for an account finds a freshly created value that is not an array yet.
    if (!list.is_array())
        list = Json::array();
    const QString id = QStringLiteral("txn-%1").arg(m_nextId++);
    list.insert(list.begin(), Json{{"id", jsonString(id)},
                                   {"type", amount < 0 ? "debit" : "credit"},
                                   {"amount", amount},
                                   {"balanceAfter", account.credits},
                                   {"reason", reason},
                                   {"createdAt", jsonString(at.toIsoString())}});
}

DemoBackend::Reply DemoBackend::creditHistory(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    // An account without transactions gets an empty array and a total of 0.
    const Json list = m_creditHistory.value(session->accountId, Json::array());
    return jsonReply(200, Json{{"transactions", list}, {"total", list.size()}});
}

DemoBackend::Reply DemoBackend::creditPackages(const Request &request)
{
    Reply refused;
    if (!authorize(request, refused))
        return refused;
    Json list = Json::array();
    for (const DemoPackage &package : packages)
        list.push_back(Json{{"id", package.id}, {"days", package.days}, {"credits", package.credits}});
    return jsonReply(200, Json{{"packages", list}});
}

DemoBackend::Reply DemoBackend::redeemCredits(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    DemoAccount &account = *accountOf(*session);
    // Every refusal comes before the first change to the account, so a refused request leaves
    // membership, credits and history as they were.
    if (account.referralBlocked)
        return messageReply(400, "Credit redemption is not available for this account");
    QString packageId;
    try {
        packageId = textOf(parseJson(request.body, QStringLiteral("redeem request")), "packageId");
    } catch (const JsonFormatError &) {
        return messageReply(400, "The request body is not JSON");
    }
    const auto package = std::find_if(std::begin(packages), std::end(packages),
                                      [&](const DemoPackage &offer) { return packageId == QLatin1String(offer.id); });
    if (package == std::end(packages))
        return messageReply(400, "This package is not on offer");
    // An exact balance is enough: 70 credits buy vip_7d and leave 0.
    if (account.credits < package->credits)
        return messageReply(400, "Not enough credits for this package");

    // One reading of the clock serves both the membership and the transaction, so their times
    // agree.
    const IsoTime now = IsoTime::now();
    // A paid membership of either tier is extended; any other account becomes VIP from now.
    const bool paid = account.role == QLatin1String("vip") || account.role == QLatin1String("svip");
    // An svip account keeps its tier, so vip_30d gives it 30 more svip days.
    account.extendMembership(paid ? account.role : QStringLiteral("vip"), std::chrono::days(package->days), now);
    recordCredit(account, -package->credits, "redeem_vip", now);
    // The expiry is read without a check here and in the answer, which relies on extendMembership
    // having set it.
    emit served(QStringLiteral("redeemed %1: %2 is %3 until %4")
                    .arg(packageId, account.username, account.role, account.vipExpiresAt->toIsoString()));
    return jsonReply(201, Json{{"vipExpiresAt", jsonString(account.vipExpiresAt->toIsoString())},
                               {"credits", account.credits}});
}

DemoBackend::Reply DemoBackend::referralStats(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    const DemoAccount &account = *accountOf(*session);
    // Only the code depends on the account; the figures are fixed and do not follow redemptions.
    // The 135 earned equals the sum of the seeded history, and the 6 invited match the invites in
    // referralHistory.
    return jsonReply(200, Json{{"referralCode", jsonString(referralCodeOf(account))},
                               {"invited", 6},
                               {"connected", 4},
                               {"activated", 2},
                               {"paid", 1},
                               {"pendingCredits", 30},
                               {"bonusRewarded", 1},
                               {"creditsEarned", 135},
                               {"lifetimeCap", Json{{"used", 6}, {"limit", 20}, {"canApply", true}}}});
}

DemoBackend::Reply DemoBackend::referralHistory(const Request &request)
{
    Reply refused;
    if (!authorize(request, refused))
        return refused;
    const struct {
        const char *name;
        const char *status;
    } invites[] = {{"al***", "PENDING"}, {"bo***", "CONNECTED"}, {"ch***", "ACTIVATED"},
                   {"da***", "PAID"},    {"ev***", "REVIEW"},    {"fr***", "EXPIRED"}};
    Json list = Json::array();
    qint64 index = 1;
    for (const auto &invite : invites) {
        // Ids run from ref-1 to ref-6. The status is wrapped in QLatin1String because comparing
        // two char pointers would compare addresses, not text; only ref-3 comes out as rewarded.
        list.push_back(Json{{"id", QStringLiteral("ref-%1").arg(index++).toStdString()},
                            {"referredUsername", invite.name},
                            {"status", invite.status},
                            {"rewarded", QLatin1String(invite.status) == QLatin1String("ACTIVATED")},
                            {"creditsEarned", 10}});
    }
    return jsonReply(200, Json{{"referrals", list}});
}

DemoBackend::Reply DemoBackend::referralConfig(const Request &request)
{
    Reply refused;
    if (!authorize(request, refused))
        return refused;
    // The rewards for connecting and activating, 10 and 20, match the amounts of those reasons in
    // seedCreditHistory, so change them together.
    return jsonReply(200, Json{{"enabled", true},
                               {"refereeCredits", 10},
                               {"referrerCreditsOnConnect", 10},
                               {"referrerCreditsOnActivation", 20},
                               {"referrerPaidBonusCreditsPerYuan", 2},
                               {"refereeVipDays", 3},
                               {"downloadPrimaryUrl", "https://example.org/marvu/download"},
                               {"downloadBackupUrl", "https://mirror.example.org/marvu/download"}});
}

DemoBackend::Reply DemoBackend::referralNotifications(const Request &request)
{
    Reply refused;
    const std::optional<DemoSession> session = authorize(request, refused);
    if (!session)
        return refused;
    // Handed out once: the next call has none.
    const int pending = m_rewardNotifications.take(session->accountId);
    Json list = Json::array();
    // Taking an absent count yields 0, so an account without rewards gets an empty list. The
    // seeded account gets two entries on its first call and none after that.
    for (int i = 0; i < pending; ++i)
        list.push_back(Json{{"kind", "referral_reward"}, {"credits", 10}});
    return jsonReply(200, Json{{"notifications", list}});
}

}  // namespace marvu::demo
