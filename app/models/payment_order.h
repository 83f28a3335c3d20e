#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// The order a checkout creates (POST /payments/orders).
struct PaymentOrder {
    QString orderId;
    QString outTradeNo;  // merchant trade number, shown to the user and quoted to support
    QString status;
    std::optional<QString> payUrl;  // the link the QR code carries
    qint64 amountCents = 0;
    QString role;
    QString planNameZh;  // shown in both languages

    // Throws JsonTypeError for a missing required member or a member of another type; "payType",
    // "durationDays" (required) and "createdAt" are checked but not kept.
    static PaymentOrder fromJson(const Json &object);

    bool isPaid() const { return status == QLatin1String("PAID"); }

    bool operator==(const PaymentOrder &) const = default;
};

}  // namespace marvu
