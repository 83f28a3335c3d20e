/*
 * Pins down the money side of the models: yuan formatting, plan discounts, orders and their polled
 * status, upgrade quotes and payment history. Most tests take a valid JSON object, alter one
 * member and check whether the reader accepts it, falls back to a default or throws JsonTypeError.
 * The readers differ in strictness: a numeric time fails for an order or its status but reads as
 * none in a history record. Payment records are tested under a fixed clock, since whether one can
 * be resumed depends on the present time.
 */
#include "models/payment_order.h"
#include "models/payment_order_status.h"
#include "models/payment_record.h"
#include "models/plan.h"
#include "models/upgrade_quote.h"
#include "utils/clock.h"
#include "utils/format_yuan.h"
#include "utils/json_type_error.h"

#include <gtest/gtest.h>

using namespace marvu;

namespace {

// Builds a plan with its required members. Without an original price the key is left out, not set
// to null.
Json planJson(qint64 price, std::optional<qint64> original)
{
    Json plan{{"code", "vip_30"}, {"role", "vip"},     {"durationDays", 30}, {"priceCents", price},
              {"perDayCents", 83}, {"nameZh", "月卡"}, {"nameEn", "Monthly"}, {"sortOrder", 1}};
    if (original)
        plan["originalCents"] = *original;
    return plan;
}

TEST(FormatYuan, WholeAmountsHaveNoDecimalsOthersTwo)
{
    // Whole yuan lose their decimals, so 3000 gives 30, while other amounts keep both digits, so
    // 2990 gives 29.90 and not 29.9. Amounts below one yuan get a leading zero, and the sign stays
    // in front.
    const std::pair<qint64, const char *> rows[] = {
        {3000, "30"}, {2990, "29.90"}, {1, "0.01"}, {0, "0"}, {-150, "-1.50"}, {2550, "25.50"}, {83, "0.83"},
    };
    for (const auto &[cents, text] : rows)
        EXPECT_EQ(formatYuan(cents), QString::fromLatin1(text)) << cents;
}

TEST(Plan, SavePctRoundsHalvesAwayAndNeedsAPriceBelowTheListPrice)
{
    // The saving is the price cut as a percentage of the original, to the nearest whole number:
    // (3000 - 2000) / 3000 is 33.3 and gives 33, and (3000 - 2500) / 3000 is 16.7 and gives 17. An
    // equal, higher or missing original price gives none rather than zero or a negative figure.
    const struct {
        qint64 price;
        std::optional<qint64> original;
        std::optional<qint64> save;
    } rows[] = {
        {2000, 3000, 33}, {1000, 1999, 50}, {2500, 3000, 17}, {3000, 3000, std::nullopt},
        {3500, 3000, std::nullopt}, {2500, std::nullopt, std::nullopt},
    };
    for (const auto &row : rows) {
        const Plan plan = Plan::fromJson(planJson(row.price, row.original));
        EXPECT_EQ(plan.savePct(), row.save) << row.price;
    }
}

TEST(Plan, ReadsOptionalMembersAndRejectsWrongTypes)
{
    const Plan plan = Plan::fromJson(planJson(2500, std::nullopt));
    EXPECT_EQ(plan.rebateCreditsPerYuan, 0);
    EXPECT_FALSE(plan.originalCents);
    Json decimal = planJson(2500, std::nullopt);
    // Amounts are integers in cents, so a floating-point value is refused even when it has no
    // fraction.
    decimal["priceCents"] = 25.0;
    EXPECT_THROW(Plan::fromJson(decimal), JsonTypeError);
    Json noName = planJson(2500, std::nullopt);
    noName.erase("nameEn");
    EXPECT_THROW(Plan::fromJson(noName), JsonTypeError);
}

Json orderJson()
{
    return Json{{"orderId", "o1"},        {"outTradeNo", "T1"}, {"status", "PENDING"}, {"payUrl", "https://pay/x"},
                {"amountCents", 3000},    {"role", "vip"},      {"planNameZh", "月卡"}, {"durationDays", 30},
                {"payType", "alipay_qr"}, {"createdAt", "2025-03-07T09:05:00Z"}};
}

TEST(PaymentOrder, CheckedMembersThatAreNotKept)
{
    EXPECT_EQ(PaymentOrder::fromJson(orderJson()).payUrl, QStringLiteral("https://pay/x"));
    // These members may be missing or null, yet a value of the wrong type in one of them still
    // fails, as the next table shows.
    for (const char *key : {"payUrl", "payType", "createdAt"}) {
        Json order = orderJson();
        order.erase(key);
        EXPECT_NO_THROW(PaymentOrder::fromJson(order)) << key;
        order[key] = nullptr;
        EXPECT_NO_THROW(PaymentOrder::fromJson(order)) << key;
    }
    // A null Json in this table means that the key is erased, so the first row tests a missing
    // durationDays.
    const std::pair<const char *, Json> broken[] = {
        {"durationDays", Json()}, {"durationDays", "30"}, {"payType", 1}, {"createdAt", 5}, {"payUrl", true},
    };
    for (const auto &[key, value] : broken) {
        // Starts from a fresh order each round, so that one row's fault cannot cause the next
        // row's exception.
        Json order = orderJson();
        if (value.is_null())
            order.erase(key);
        else
            order[key] = value;
        EXPECT_THROW(PaymentOrder::fromJson(order), JsonTypeError) << key;
    }
    EXPECT_FALSE(PaymentOrder::fromJson(orderJson()).isPaid());
}

TEST(PaymentOrderStatus, ExpiryTextThatIsNoTimeIsAbsentButANumberFails)
{
    const PaymentOrderStatus paid = PaymentOrderStatus::fromJson(
        Json{{"status", "PAID"}, {"role", "svip"}, {"vipExpiresAt", "2025-04-06T00:00:00Z"}, {"rebateCredits", 30}});
    EXPECT_TRUE(paid.isPaid());
    EXPECT_TRUE(paid.vipExpiresAt);
    EXPECT_EQ(paid.rebateCredits, 30);
    // An unparsable expiry does not hide that the order is paid; it just leaves the expiry unset.
    const PaymentOrderStatus garbled = PaymentOrderStatus::fromJson(Json{{"status", "PAID"}, {"vipExpiresAt", "x"}});
    EXPECT_FALSE(garbled.vipExpiresAt);
    EXPECT_EQ(garbled.rebateCredits, 0);
    EXPECT_THROW(PaymentOrderStatus::fromJson(Json{{"status", "PAID"}, {"vipExpiresAt", 5}}), JsonTypeError);
    EXPECT_THROW(PaymentOrderStatus::fromJson(Json{{"status", "PAID"}, {"planNameZh", 5}}), JsonTypeError);
    // Status text is compared with case, so paid is not PAID.
    EXPECT_FALSE(PaymentOrderStatus::fromJson(Json{{"status", "paid"}}).isPaid());
}

TEST(UpgradeQuote, DefaultsAndCheckedMembers)
{
    // newExpiresAt has a type no time could have and is ignored, so it cannot fail the quote.
    const UpgradeQuote quote = UpgradeQuote::fromJson(Json{{"planCode", "svip_30"}, {"newExpiresAt", 5}});
    EXPECT_EQ(quote.bonusDays, 0);
    EXPECT_EQ(quote.totalDays, 0);
    // Fails because planCode is missing; bonusDays itself is valid.
    EXPECT_THROW(UpgradeQuote::fromJson(Json{{"bonusDays", 12}}), JsonTypeError);
    EXPECT_THROW(UpgradeQuote::fromJson(Json{{"planCode", "c"}, {"chargeCents", "1"}}), JsonTypeError);
}

// Fixes the present at 10:00 UTC for each test. The constructor body runs after clock is built and
// the destructor body before it is destroyed, so the override never points at a dead clock.
class PaymentRecordTest : public testing::Test {
protected:
    PaymentRecordTest() { Clock::override(&clock); }
    ~PaymentRecordTest() override { Clock::override(nullptr); }

    ManualClock clock{IsoTime::parse(u"2025-03-07T10:00:00Z")->instant()};
};

TEST_F(PaymentRecordTest, ARecordWithOnlyItsIdAndStatusReadsWithDefaults)
{
    // The numeric createdAt reads as none instead of failing the record.
    const PaymentRecord record =
        PaymentRecord::fromJson(Json{{"orderId", "o1"}, {"status", "PAID"}, {"createdAt", 1700000000}});
    EXPECT_EQ(record.outTradeNo, "");
    EXPECT_EQ(record.planCode, "");
    EXPECT_EQ(record.planNameZh, "");
    EXPECT_EQ(record.amountCents, 0);
    EXPECT_FALSE(record.isUpgrade);
    EXPECT_FALSE(record.createdAt || record.paidAt || record.expiresAt || record.vipExpiresAfter);
    EXPECT_TRUE(record.isPaid());
    EXPECT_THROW(PaymentRecord::fromJson(Json{{"status", "PAID"}}), JsonTypeError);
    EXPECT_THROW(PaymentRecord::fromJson(Json{{"orderId", "o1"}, {"status", "PAID"}, {"isUpgrade", "yes"}}),
                 JsonTypeError);
}

TEST_F(PaymentRecordTest, OnlyAPendingOrderThatHasNotLapsedIsResumable)
{
    // With the clock at 10:00, an expiry of 10:30 is still open and 09:30 has lapsed. A pending
    // order whose expiry is missing or unreadable cannot be resumed, nor can one whose status is
    // in lower case.
    const struct {
        const char *status;
        // Null stands for leaving the member out.
        Json expiresAt;
        bool resumable;
    } rows[] = {
        {"PENDING", "2025-03-07T10:30:00Z", true},  {"PENDING", "2025-03-07T09:30:00Z", false},
        {"PENDING", Json(), false},                 {"PENDING", "soon", false},
        {"PAID", "2025-03-07T10:30:00Z", false},    {"pending", "2025-03-07T10:30:00Z", false},
    };
    for (const auto &row : rows) {
        Json json{{"orderId", "o1"}, {"status", row.status}};
        if (!row.expiresAt.is_null())
            json["expiresAt"] = row.expiresAt;
        EXPECT_EQ(PaymentRecord::fromJson(json).isResumable(), row.resumable) << row.status << json.dump();
    }
}

}  // namespace
