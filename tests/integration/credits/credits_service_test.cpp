/*
 * Calls the credit and referral services against a fake backend with a stored session, and checks
 * the parsed records, the requests sent and the errors raised. Each case routes a reply and runs
 * the call to its end, so no polling is needed. Loading is strict about types but lenient about
 * gaps: a missing key generally takes a default, while a wrong type fails the whole load. Counting
 * notifications is the exception, as it turns every tested failure into zero.
 */
#include "integration/backend_client/backend_client_fixture.h"
#include "services/credits_service.h"
#include "services/referral_service.h"
#include "utils/json_format_error.h"
#include "utils/json_type_error.h"
#include "utils/service_exception.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// Both services share one AuthService, so they work on the same stored session.
class CreditsAndReferralServiceTest : public BackendClientTest {
protected:
    // Runs after the members below are built, so the session enters the store only once the
    // AuthService exists, but before a test makes its first call.
    void SetUp() override { storeSignIn(validToken(), QStringLiteral("r1")); }

    // What a call threw, as "<kind>: <printable form>", or "done".
    template <typename T>
    std::string failureOf(QCoro::Task<T> call)
    {
        // Turns the outcome into text so that tables can list it. Service errors keep their
        // message because the tests compare it; for the two JSON errors the kind is enough. An
        // exception of another type passes through and fails the test.
        try {
            runTask(std::move(call));
            return "done";
        } catch (const ServiceException &error) {
            return std::string("ServiceException: ") + error.what();
        } catch (const JsonTypeError &) {
            return "JsonTypeError";
        } catch (const JsonFormatError &) {
            return "JsonFormatError";
        }
    }

    // Must stay above the two services: members are built in the order they are declared, and both
    // take this pointer.
    std::shared_ptr<AuthService> m_authService = makeService();
    CreditsService m_credits{m_authService};
    ReferralService m_referrals{m_authService};
};

TEST_F(CreditsAndReferralServiceTest, HistoryAsksForTheFirstPageAndFallsBackToTheItemCount)
{
    // The backend's total wins when it is given, so one item with a total of 40 stays 40. When it
    // is missing or null the items are counted, which makes two items a total of 2.
    const struct {
        const char *body;
        qsizetype items;
        qint64 total;
    } rows[] = {
        {R"({"transactions":[],"total":0})", 0, 0},
        {"{}", 0, 0},
        {R"({"transactions":null,"total":null})", 0, 0},
        {R"({"transactions":[{"amount":5},{"amount":-3}]})", 2, 2},
        {R"({"transactions":[{"amount":5}],"total":40})", 1, 40},
    };
    for (const auto &row : rows) {
        answer("GET", "/credits/history", 200, row.body);
        const CreditHistoryPage page = runTask(m_credits.getHistory());
        EXPECT_EQ(page.items.size(), row.items) << row.body;
        EXPECT_EQ(page.total, row.total) << row.body;
    }
    const auto requests = m_backend.requestsTo("GET", api("/credits/history"));
    ASSERT_FALSE(requests.isEmpty());
    // The caller names no page, so the first one must be asked for explicitly in the query.
    EXPECT_EQ(QString::fromLatin1(requests.first().target), api("/credits/history?page=1"));
}

TEST_F(CreditsAndReferralServiceTest, ATransactionTakesItsDefaultsAndAnyWrongTypeFailsTheWholeHistory)
{
    // The four items are a full one, an empty one, one with an unreadable date and one with a date
    // but no time. Text that is not a date becomes the epoch like a missing date, and does not
    // fail the load.
    answer("GET", "/credits/history", 200,
           R"({"transactions":[{"id":"t1","type":"debit","amount":-50,"balanceAfter":70,"reason":"redeem_vip",)"
           R"("createdAt":"2025-03-05T10:00:00Z"},{},{"createdAt":"not a date"},{"createdAt":"2025-03-06"}]})");
    const CreditHistoryPage page = runTask(m_credits.getHistory());
    ASSERT_EQ(page.items.size(), 4);
    EXPECT_EQ(page.items[0].amount, -50);
    EXPECT_EQ(page.items[0].balanceAfter, 70);
    EXPECT_EQ(page.items[0].reason, "redeem_vip");
    EXPECT_EQ(page.items[0].createdAt.toIsoString(), "2025-03-05T10:00:00.000Z");
    EXPECT_EQ(page.items[1], CreditTxn());
    EXPECT_EQ(page.items[1].createdAt.instant(), SysMicros{});
    EXPECT_EQ(page.items[2].createdAt.instant(), SysMicros{});
    EXPECT_EQ(page.items[3].createdAt.fields().day, 6);

    // Each body starts with a valid item, which shows that one bad entry discards the good ones
    // too. A fraction such as 1.5 is refused, not rounded, and an item that is no object fails in
    // the same way.
    for (const char *item : {R"({"id":7})", R"({"type":1})", R"({"amount":1.5})", R"({"amount":"5"})",
                             R"({"balanceAfter":true})", R"({"reason":3})", R"({"createdAt":5})", "[]"}) {
        answer("GET", "/credits/history", 200, QByteArray(R"({"transactions":[{"amount":1},)") + item + "]}");
        EXPECT_EQ(failureOf(m_credits.getHistory()), "JsonTypeError") << item;
    }
    answer("GET", "/credits/history", 200, "[]");
    EXPECT_EQ(failureOf(m_credits.getHistory()), "JsonTypeError");
    // Text that cannot be parsed is a different error from valid JSON of the wrong shape, as in
    // the case above.
    answer("GET", "/credits/history", 200, "oops");
    EXPECT_EQ(failureOf(m_credits.getHistory()), "JsonFormatError");
}

TEST_F(CreditsAndReferralServiceTest, PackagesNeedAnIdAndKeepTheBackendsOrder)
{
    // The longer package comes first and must stay there, so the service does not sort. The second
    // has no days and gets 0.
    answer("GET", "/credits/packages", 200,
           R"({"packages":[{"id":"p30","days":30,"credits":240},{"id":"p7","credits":70}]})");
    const QList<RedemptionPackage> packages = runTask(m_credits.getPackages());
    ASSERT_EQ(packages.size(), 2);
    EXPECT_EQ(packages[0], (RedemptionPackage{"p30", 30, 240}));
    EXPECT_EQ(packages[1], (RedemptionPackage{"p7", 0, 70}));

    answer("GET", "/credits/packages", 200, "{}");
    EXPECT_TRUE(runTask(m_credits.getPackages()).isEmpty());
    // The id has no default, because a redemption is sent by id. One entry without it fails the
    // list.
    answer("GET", "/credits/packages", 200, R"({"packages":[{"id":"p1"},{"days":7,"credits":70}]})");
    EXPECT_EQ(failureOf(m_credits.getPackages()), "JsonTypeError");
}

TEST_F(CreditsAndReferralServiceTest, RefusalsNameTheCallAndTheStatus)
{
    // Every call gets a different status, so a message that mixed up two calls would show. The 401
    // is reported in the same form as the server errors.
    answer("GET", "/credits/history", 500, "{}");
    answer("GET", "/credits/packages", 404, "{}");
    answer("GET", "/referrals/stats", 503, "{}");
    answer("GET", "/referrals/history", 401, "{}");
    answer("GET", "/referrals/config/public", 502, "{}");
    EXPECT_EQ(failureOf(m_credits.getHistory()), "ServiceException: Exception: credit history failed: 500");
    EXPECT_EQ(failureOf(m_credits.getPackages()), "ServiceException: Exception: credit packages failed: 404");
    EXPECT_EQ(failureOf(m_referrals.getStats()), "ServiceException: Exception: referral stats failed: 503");
    EXPECT_EQ(failureOf(m_referrals.getHistory()), "ServiceException: Exception: referral history failed: 401");
    EXPECT_EQ(failureOf(m_referrals.getPublicConfig()), "ServiceException: Exception: referral config failed: 502");
}

TEST_F(CreditsAndReferralServiceTest, RedeemSendsThePackageAndReturnsTheReplyOrTheBackendsMessage)
{
    answer("POST", "/credits/redeem", 201, R"({"vipExpiresAt":"2026-01-01T00:00:00Z","balance":30})");
    const Json reply = runTask(m_credits.redeem("p7"));
    // Compares parsed JSON, so key order does not count. The reply is handed back whole, including
    // the balance, and reading the date is left to the caller.
    EXPECT_EQ(reply, Json::parse(R"({"vipExpiresAt":"2026-01-01T00:00:00Z","balance":30})"));
    const auto requests = m_backend.requestsTo("POST", api("/credits/redeem"));
    ASSERT_EQ(requests.size(), 1);
    // Compares the exact bytes, so an extra field or added spacing would fail.
    EXPECT_EQ(requests.first().body, R"({"packageId":"p7"})");

    // For a refusal the message is used if there is one, and a list or number is written out as
    // JSON. A null message, a body that is no object, and an empty or unreadable body fall back to
    // the status. A success must be an object, but an empty one will do.
    const struct {
        int status;
        const char *body;
        const char *failure;
    } rows[] = {
        {400, R"({"message":"Not enough credits"})", "ServiceException: Exception: Not enough credits"},
        {400, R"({"message":["a","b"]})", R"(ServiceException: Exception: ["a","b"])"},
        {400, R"({"message":12})", "ServiceException: Exception: 12"},
        {400, R"({"message":null})", "ServiceException: Exception: redeem failed: 400"},
        {400, R"(["message"])", "ServiceException: Exception: redeem failed: 400"},
        {500, "<html>oops</html>", "ServiceException: Exception: redeem failed: 500"},
        {403, "", "ServiceException: Exception: redeem failed: 403"},
        {200, "[]", "JsonTypeError"},
        {200, R"({})", "done"},
    };
    for (const auto &row : rows) {
        answer("POST", "/credits/redeem", row.status, row.body);
        EXPECT_EQ(failureOf(m_credits.redeem("p7")), row.failure) << row.status << " " << row.body;
    }
}

TEST_F(CreditsAndReferralServiceTest, ReferralRecordsTakeTheirDefaultsPerKey)
{
    answer("GET", "/referrals/stats", 200, "{}");
    EXPECT_EQ(runTask(m_referrals.getStats()), ReferralStats());
    // A null cap counts as no cap, and the two extra keys must not leak into the record, which
    // stays equal to the default one.
    answer("GET", "/referrals/stats", 200, R"({"lifetimeCap":null,"bonusRewarded":2,"creditsEarned":40})");
    EXPECT_EQ(runTask(m_referrals.getStats()), ReferralStats());
    answer("GET", "/referrals/stats", 200,
           R"({"referralCode":"K7M2QX","invited":5,"connected":4,"activated":3,"paid":1,"pendingCredits":20,)"
           R"("lifetimeCap":{"used":5,"limit":50,"canApply":true}})");
    // The values are positional, in the order of the reply: code, invited, connected, activated,
    // paid, pending, then used, limit and whether more can be applied for.
    EXPECT_EQ(runTask(m_referrals.getStats()), (ReferralStats{"K7M2QX", 5, 4, 3, 1, 20, 5, 50, true}));

    for (const char *body : {R"({"referrals":null})", "{}"}) {
        answer("GET", "/referrals/history", 200, body);
        EXPECT_TRUE(runTask(m_referrals.getHistory()).isEmpty()) << body;
    }
    // The empty entry gets "***" as its name and "PENDING" as its status. For the full one the
    // name and status are kept as sent, markup and capitals included, and the other keys do not
    // affect the comparison.
    answer("GET", "/referrals/history", 200,
           R"({"referrals":[{},{"id":"r1","referredUsername":"<b>bo***</b>","status":"PAID","rewarded":true,)"
           R"("creditsEarned":30,"pendingAt":"2025-01-01T00:00:00Z"}]})");
    const QList<ReferralEntry> entries = runTask(m_referrals.getHistory());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], (ReferralEntry{"***", "PENDING"}));
    EXPECT_EQ(entries[1], (ReferralEntry{"<b>bo***</b>", "PAID"}));

    answer("GET", "/referrals/config/public", 200, "{}");
    EXPECT_EQ(runTask(m_referrals.getPublicConfig()), PublicReferralConfig());
    // Null and 0 differ: a null referee reward falls back to 10, while the connect reward of 0
    // stays 0. The two rewards that are left out take 20 and 2.
    answer("GET", "/referrals/config/public", 200,
           R"({"enabled":false,"refereeCredits":null,"referrerCreditsOnConnect":0,"refereeVipDays":3,)"
           R"("downloadPrimaryUrl":"https://example.org/a"})");
    const PublicReferralConfig config = runTask(m_referrals.getPublicConfig());
    EXPECT_FALSE(config.enabled);
    EXPECT_EQ(config.refereeCredits, 10);
    EXPECT_EQ(config.referrerCreditsOnConnect, 0);
    EXPECT_EQ(config.referrerCreditsOnActivation, 20);
    EXPECT_EQ(config.referrerPaidBonusCreditsPerYuan, 2);
    EXPECT_EQ(config.downloadPrimaryUrl, "https://example.org/a");
    EXPECT_EQ(config.downloadBackupUrl, "");
}

TEST_F(CreditsAndReferralServiceTest, AWrongTypeAnywhereFailsTheReferralLoad)
{
    // The wrong type sits at different depths: a plain field, a field inside the cap, a list
    // entry, a container or the whole body. Each must fail its load and not fall back to a
    // default.
    const struct {
        const char *path;
        const char *body;
    } rows[] = {
        {"/referrals/stats", R"({"invited":"3"})"},
        {"/referrals/stats", R"({"lifetimeCap":{"canApply":1}})"},
        {"/referrals/stats", R"({"lifetimeCap":[]})"},
        {"/referrals/stats", "[]"},
        {"/referrals/history", R"({"referrals":[{"status":1}]})"},
        {"/referrals/history", R"({"referrals":["x"]})"},
        {"/referrals/history", R"({"referrals":{}})"},
        {"/referrals/config/public", R"({"enabled":"yes"})"},
        {"/referrals/config/public", R"({"refereeCredits":2.5})"},
    };
    for (const auto &row : rows) {
        answer("GET", row.path, 200, row.body);
        // The end of the path picks the call to make, and whatever is neither stats nor history
        // goes to the settings. A row for another path would need a branch of its own.
        const std::string failure = QString::fromLatin1(row.path).endsWith("stats")     ? failureOf(m_referrals.getStats())
                                  : QString::fromLatin1(row.path).endsWith("history") ? failureOf(m_referrals.getHistory())
                                                                                       : failureOf(m_referrals.getPublicConfig());
        EXPECT_EQ(failure, "JsonTypeError") << row.path << " " << row.body;
    }
}

TEST_F(CreditsAndReferralServiceTest, NotificationsCountTheItemsAndEveryFailureIsZero)
{
    // Entries are only counted and not read, so the bare number 3 counts like the two objects.
    answer("GET", "/referrals/notifications", 200, R"({"notifications":[{"a":1},{"b":2},3]})");
    EXPECT_EQ(runTask(m_referrals.consumeNotifications()), 3);
    // None of these may throw. The first row has a valid list with one item, so its 0 shows that
    // the status is checked before the body is counted.
    const struct {
        int status;
        const char *body;
    } rows[] = {{500, R"({"notifications":[1]})"}, {200, "{}"}, {200, R"({"notifications":null})"},
                {200, R"({"notifications":"many"})"}, {200, "nope"}, {200, "[]"}};
    for (const auto &row : rows) {
        answer("GET", "/referrals/notifications", row.status, row.body);
        EXPECT_EQ(runTask(m_referrals.consumeNotifications()), 0) << row.status << " " << row.body;
    }
    // A connection that breaks off without a reply must give 0 as well, so callers need no error
    // handling around this call.
    m_backend.route("GET", api("/referrals/notifications"), FakeReply::reset());
    EXPECT_EQ(runTask(m_referrals.consumeNotifications()), 0);
}

}  // namespace
