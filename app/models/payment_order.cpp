/*
 * Turns the JSON answer to a new checkout into a PaymentOrder, one type-checked read per member.
 */
#include "models/payment_order.h"

#include "utils/json_reader.h"

namespace marvu {

PaymentOrder PaymentOrder::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("order"));
    PaymentOrder order;
    order.orderId = reader.requiredString("orderId");
    order.outTradeNo = reader.requiredString("outTradeNo");
    order.status = reader.requiredString("status");
    order.payUrl = reader.optionalString("payUrl");
    order.amountCents = reader.requiredInt("amountCents");
    order.role = reader.requiredString("role");
    order.planNameZh = reader.requiredString("planNameZh");
    // These three reads drop their results and matter only for what they throw: an order without
    // "durationDays" is still rejected.
    reader.optionalString("payType");
    reader.requiredInt("durationDays");
    reader.optionalString("createdAt");
    return order;
}

}  // namespace marvu
