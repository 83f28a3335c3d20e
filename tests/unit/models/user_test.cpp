/*
 * Exercises how a user is read from JSON, written back, and asked for its derived values: days
 * until expiry, paid status, unread referral count and the fraud flag. The parsing tests splice
 * extra members into one object that already holds the three core fields, so a case shows only
 * what it adds. The tests that depend on the time run in a fixture that puts a frozen clock in
 * place of the shared one, which makes their expected values exact.
 */
#include "models/user.h"
#include "models/user_parse_exception.h"
#include "utils/canonical_json.h"
#include "utils/json_type_error.h"

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono;
using marvu::IsoTime;
using marvu::Json;
using marvu::User;

namespace {

// The extra members land right after the value of role, so they must be empty or begin with a
// comma.
Json withCore(const char *extraMembers)
{
    return Json::parse(std::string(R"({"id":"u1","username":"ann","role":"vip")") + extraMembers + "}");
}

TEST(User, CoreIdentityIsRequired)
{
    // In turn: no role, a role that is not a string, a null id, and a document that is not an
    // object. All four end in the same message.
    for (const char *text : {R"({"id":"u1","username":"ann"})", R"({"id":"u1","username":"ann","role":1})",
                             R"({"id":null,"username":"ann","role":"vip"})", "[]"}) {
        try {
            User::fromJson(Json::parse(text));
            // Reached only when parsing returned normally; an exception of another type is not
            // caught here and fails the test through GoogleTest.
            ADD_FAILURE() << "parsed " << text;
        } catch (const marvu::UserParseException &error) {
            EXPECT_EQ(error.message(), "user response missing core identity fields (id/username/role)");
            EXPECT_STREQ(error.what(),
                         "UserParseException: user response missing core identity fields (id/username/role)");
        }
    }
}

TEST(User, LenientAndStrictMembers)
{
    const User plain = User::fromJson(withCore(""));
    EXPECT_EQ(plain.createdAt, IsoTime::utc(marvu::SysMicros{}));
    EXPECT_EQ(plain.referralCode, "");
    EXPECT_EQ(plain.credits, 0);
    EXPECT_FALSE(plain.bytesQuota);
    EXPECT_FALSE(plain.vipExpiresAt);

    // The value is raw JSON text, so a quoted row tests the string form of the quota and an
    // unquoted one the number form.
    const auto quota = [](const char *value) {
        return User::fromJson(withCore((std::string(R"(,"bytesQuota":)") + value).c_str())).bytesQuota;
    };
    EXPECT_EQ(quota("123"), 123);
    EXPECT_EQ(quota(R"("123")"), 123);
    EXPECT_EQ(quota(R"("-4")"), -4);
    // Anything but a whole number reads as no quota instead of throwing. The last row has 20
    // digits, while the largest qint64 has 19.
    for (const char *none : {R"("12a")", R"("")", R"(" 12")", R"("0x10")", "12.0", "true", R"("99999999999999999999")"})
        EXPECT_EQ(quota(none), std::nullopt) << none;

    // A fraction in credits is cut off, so 2.9 gives 2, and unusable dates or geo data read as
    // absent. The +02:00 offset is taken off: 07:08:09 becomes 05:08:09 UTC.
    const User lenient = User::fromJson(withCore(
        R"(,"credits":2.9,"vipExpiresAt":5,"referralBlockedAt":"soon","clientGeo":"CN","createdAt":"2024-05-06T07:08:09+02:00")"));
    EXPECT_EQ(lenient.credits, 2);
    EXPECT_FALSE(lenient.vipExpiresAt);
    EXPECT_FALSE(lenient.referralBlockedAt);
    EXPECT_FALSE(lenient.clientGeo);
    EXPECT_EQ(lenient.createdAt.toIsoString(), "2024-05-06T05:08:09.000Z");

    // These members are strict and a wrong type throws. A fractional unread count is refused
    // although credits accepts one.
    for (const char *fault : {R"(,"credits":"5")", R"(,"unreadNotifications":1.5)", R"(,"degraded":"yes")",
                              R"(,"referralCode":7)", R"(,"degradeReason":false)", R"(,"clientGeo":{"country":5})"})
        EXPECT_THROW(User::fromJson(withCore(fault)), marvu::JsonTypeError) << fault;
}

TEST(User, StoredFormRoundTripsWithoutUnreadCounters)
{
    const User user = User::fromJson(withCore(
        R"(,"referralCode":"R1","credits":40,"vipExpiresAt":"2025-06-01T00:00:00","createdAt":"2024-01-02T03:04:05.123456Z",)"
        R"("clientGeo":{},"bytesUsed":10,"bytesQuota":"1073741824","unreadNotifications":4,"unreadTicketReplies":1,)"
        R"("degraded":true,"degradeReason":"FRAUD","referralBlocked":true,"referralBlockedAt":"2024-03-01T00:00:00Z")"));
    // The written form differs from the input: byte counts become strings, an empty clientGeo
    // gains a null country, and times gain milliseconds but keep microseconds they had. A time
    // without a zone stays without one.
    EXPECT_EQ(marvu::canonicalJson(user.toJson()),
              R"({"id":"u1","username":"ann","role":"vip","referralCode":"R1","credits":40,)"
              R"("vipExpiresAt":"2025-06-01T00:00:00.000","createdAt":"2024-01-02T03:04:05.123456Z",)"
              R"("clientGeo":{"country":null},"bytesUsed":"10","bytesQuota":"1073741824","degraded":true,)"
              R"("degradeReason":"FRAUD","referralBlocked":true,"referralBlockedAt":"2024-03-01T00:00:00.000Z"})");

    User expected = user;
    expected.unreadNotifications = 0;
    expected.unreadTicketReplies = 0;
    EXPECT_EQ(User::fromJson(user.toJson()), expected);

    // A missing expiry is written as null, whereas missing geo data, byte counts, degrade reason
    // and block time are left out.
    EXPECT_EQ(marvu::canonicalJson(User::fromJson(withCore("")).toJson()),
              R"({"id":"u1","username":"ann","role":"vip","referralCode":"","credits":0,"vipExpiresAt":null,)"
              R"("createdAt":"1970-01-01T00:00:00.000Z","degraded":false,"referralBlocked":false})");
}

// The clock is installed by address, so TearDown must take it out before the fixture is destroyed;
// later tests would otherwise read a dead object. The clock is initialised from now, which is why
// now is declared first.
class UserAtFixedTime : public testing::Test {
protected:
    const marvu::SysMicros now = sys_days{2025y / 3 / 1} + 12h;
    marvu::ManualClock clock{now};

    void SetUp() override { marvu::Clock::override(&clock); }
    void TearDown() override { marvu::Clock::override(nullptr); }

    User member(const char *role, std::optional<microseconds> expiresIn) const
    {
        User user;
        user.role = QString::fromLatin1(role);
        if (expiresIn)
            user.vipExpiresAt = IsoTime::utc(now + *expiresIn);
        return user;
    }
};

TEST_F(UserAtFixedTime, DaysUntilExpiry)
{
    // Parts of a second are dropped, then days are rounded up: 86401 s gives 2 and 500 ms gives 0.
    // A past expiry is 0, and no expiry has no count.
    const std::vector<std::pair<std::optional<microseconds>, std::optional<qint64>>> rows = {
        {1s, 1}, {86400s, 1}, {86401s, 2}, {86400s * 30, 30}, {500ms, 0}, {0s, 0}, {-1s, 0}, {std::nullopt, std::nullopt},
    };
    for (const auto &[left, days] : rows)
        EXPECT_EQ(member("vip", left).daysUntilExpiry(), days) << (left ? left->count() : -1);
}

TEST_F(UserAtFixedTime, IsPaid)
{
    // The role must match exactly, including case, and the expiry must lie strictly in the future.
    // No expiry at all counts as paid.
    EXPECT_TRUE(member("vip", std::nullopt).isPaid());
    EXPECT_TRUE(member("svip", 1s).isPaid());
    EXPECT_FALSE(member("svip", -1s).isPaid());
    EXPECT_FALSE(member("vip", 0s).isPaid());
    EXPECT_FALSE(member("free", 86400s).isPaid());
    EXPECT_FALSE(member("VIP", std::nullopt).isPaid());
}

TEST(User, UnreadReferralStaysWithinRange)
{
    constexpr qint64 huge = std::numeric_limits<qint64>::max();
    // The result is notifications less ticket replies, never below zero, with negative inputs
    // counted as zero: 5 and -3 give 5, not 8. The rows with huge would overflow a plain
    // subtraction.
    const std::vector<std::tuple<qint64, qint64, qint64>> rows = {
        {5, 2, 3}, {5, 7, 0}, {5, -3, 5}, {0, 0, 0}, {-2, 0, 0}, {-2, -5, 0}, {huge, -1, huge}, {-huge, huge, 0},
    };
    for (const auto &[notifications, ticketReplies, referral] : rows) {
        User user;
        user.unreadNotifications = notifications;
        user.unreadTicketReplies = ticketReplies;
        EXPECT_EQ(user.unreadReferral(), referral) << notifications << " " << ticketReplies;
    }
}

TEST(User, FraudDegraded)
{
    User user;
    EXPECT_FALSE(user.isFraudDegraded());
    user.degradeReason = QStringLiteral("fraud");
    EXPECT_FALSE(user.isFraudDegraded());
    user.degradeReason = QStringLiteral("FRAUD");
    EXPECT_TRUE(user.isFraudDegraded());
}

}  // namespace
