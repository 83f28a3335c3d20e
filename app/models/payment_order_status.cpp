/*
 * Reads one poll answer of the checkout into a PaymentOrderStatus; only "status" has to be
 * present.
 */
#include "models/payment_order_status.h"

#include "utils/json_reader.h"

namespace marvu {

PaymentOrderStatus PaymentOrderStatus::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("order status"));
    PaymentOrderStatus status;
    status.status = reader.requiredString("status");
    status.role = reader.optionalString("role");
    // A "vipExpiresAt" of another type throws here, while text that is no time leaves the field
    // empty.
    if (const std::optional<QString> expires = reader.optionalString("vipExpiresAt"))
        status.vipExpiresAt = IsoTime::parse(*expires);
    status.rebateCredits = reader.intOr("rebateCredits", 0);
    reader.optionalString("planNameZh");
    return status;
}

}  // namespace marvu
