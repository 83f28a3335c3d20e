/*
 * Checks how an account's bytes become a quota bar: quotaFraction turns a user into a fraction of
 * the quota, or nothing when no bar applies, and quotaMeterLook turns that fraction into a percent
 * and a tone. The fixture pins the clock, because whether a vip account is metered like a free one
 * depends on its expiry against the current time.
 */
#include "screens/profile/quota_meter.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace std::chrono;

namespace {

class QuotaMeter : public testing::Test {
protected:
    QuotaMeter() { Clock::override(&m_clock); }
    // Clears the override before m_clock goes away, since members are destroyed after this body;
    // otherwise Clock would keep a dangling pointer.
    ~QuotaMeter() override { Clock::override(nullptr); }

    static User account(const char *role, std::optional<qint64> used, std::optional<qint64> quota,
                        std::optional<IsoTime> expiry = std::nullopt)
    {
        User user;
        user.role = QString::fromLatin1(role);
        user.bytesUsed = used;
        user.bytesQuota = quota;
        user.vipExpiresAt = expiry;
        return user;
    }

    IsoTime daysAway(int count) const { return IsoTime::utc(m_clock.now() + days(count)); }

    ManualClock m_clock{sys_days(year(2024) / 3 / 15)};
};

TEST_F(QuotaMeter, TheTextFollowsTheRoundedPercentAndTheColourTheFraction)
{
    // Rounding and tone are separate: 599 of 1000 shows as 60 but stays success because 0.599 is
    // below 0.6, while 600 shows the same 60 as warning. Likewise 849 and 850 both show 85 and
    // differ in tone.
    const struct {
        qint64 used;
        qint64 quota;
        int percent;
        const char *tone;
    } rows[] = {
        {0, 1000, 0, "success"},
        {125, 1000, 13, "success"},  // an exact half rounds up
        {599, 1000, 60, "success"},
        {600, 1000, 60, "warning"},
        {849, 1000, 85, "warning"},
        {850, 1000, 85, "danger"},
        {990, 1000, 99, "danger"},
        {1500, 1000, 100, "danger"},  // beyond the quota: a full bar
    };
    for (const auto &row : rows) {
        const std::optional<double> fraction = quotaFraction(account("free", row.used, row.quota));
        ASSERT_TRUE(fraction) << row.used;
        EXPECT_LE(*fraction, 1.0);
        const QuotaMeterLook look = quotaMeterLook(*fraction);
        EXPECT_EQ(look.percent, row.percent) << row.used;
        EXPECT_EQ(look.tone, QLatin1String(row.tone)) << row.used;
    }
}

TEST_F(QuotaMeter, OnlyAFreeAccountWithAQuotaHasAMeter)
{
    const struct {
        const char *name;
        User user;
        bool meter;
    } rows[] = {
        {"free with quota", account("free", 10, 100), true},
        {"quota 0", account("free", 10, 0), false},
        {"no quota", account("free", 10, std::nullopt), false},
        {"no use", account("free", std::nullopt, 100), false},
        {"paid vip", account("vip", 10, 100, daysAway(3)), false},
        {"expired vip", account("vip", 10, 100, daysAway(-3)), true},
        {"vip without expiry", account("vip", 10, 100), false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(quotaFraction(row.user).has_value(), row.meter) << row.name;
}

}  // namespace
