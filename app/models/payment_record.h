#pragma once

#include "utils/iso_time.h"
#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// One entry of the purchase history (GET /payments/orders).
struct PaymentRecord {
    QString outTradeNo;
    QString status;
    QString planCode;
    QString planNameZh;  // shown in both languages
    qint64 amountCents = 0;
    std::optional<qint64> paidAmountCents;
    std::optional<QString> paymentMethod;  // "alipay" or "wxpay"
    bool isUpgrade = false;
    std::optional<qint64> bonusDays;
    std::optional<qint64> grantedDays;
    std::optional<IsoTime> vipExpiresAfter;
    std::optional<IsoTime> createdAt;
    std::optional<IsoTime> paidAt;
    std::optional<IsoTime> expiresAt;  // when an unpaid order lapses

    // Throws JsonTypeError for a missing "orderId" or "status" or a member of another type. The
    // four times are lenient: anything but parsable text is simply absent.
    static PaymentRecord fromJson(const Json &object);

    bool isPaid() const { return status == QLatin1String("PAID"); }
    // Pending and not lapsed yet (measured against Clock::current()).
    bool isResumable() const;

    bool operator==(const PaymentRecord &) const = default;
};

}  // namespace marvu
