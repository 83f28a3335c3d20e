/*
 * Builds purchase history entries from JSON and decides whether an unpaid one can be resumed. Most
 * members are read strictly and can throw; the four times go through lenientDate, which cannot
 * reject a record.
 */
#include "models/payment_record.h"

#include "utils/json_reader.h"

namespace marvu {
namespace {

// Tests the type itself because optionalString would throw for a number. Here a number or
// unreadable text just gives none.
std::optional<IsoTime> lenientDate(const JsonReader &reader, const char *key)
{
    const Json *value = reader.find(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return IsoTime::parse(toQString(*value));
}

}  // namespace

PaymentRecord PaymentRecord::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("payment record"));
    PaymentRecord record;
    record.outTradeNo = reader.stringOr("outTradeNo", QString());
    record.status = reader.requiredString("status");
    record.planCode = reader.stringOr("planCode", QString());
    record.planNameZh = reader.stringOr("planNameZh", QString());
    record.amountCents = reader.intOr("amountCents", 0);
    record.paidAmountCents = reader.optionalInt("paidAmountCents");
    record.paymentMethod = reader.optionalString("paymentMethod");
    record.isUpgrade = reader.boolOr("isUpgrade", false);
    record.bonusDays = reader.optionalInt("bonusDays");
    record.grantedDays = reader.optionalInt("grantedDays");
    record.vipExpiresAfter = lenientDate(reader, "vipExpiresAfter");
    record.createdAt = lenientDate(reader, "createdAt");
    record.paidAt = lenientDate(reader, "paidAt");
    record.expiresAt = lenientDate(reader, "expiresAt");
    // Read for its check only: a record without "orderId" is rejected although the id is not
    // stored.
    reader.requiredString("orderId");
    reader.optionalString("role");
    reader.optionalInt("durationDays");
    return record;
}

bool PaymentRecord::isResumable() const
{
    // The test of expiresAt has to come before it is dereferenced. A pending order without a
    // readable expiry is not resumable, nor is one that expires exactly now.
    return status == QLatin1String("PENDING") && expiresAt && expiresAt->instant() > Clock::current().now();
}

}  // namespace marvu
