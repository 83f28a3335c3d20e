#pragma once

#include "utils/iso_time.h"
#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// The answer of GET /payments/orders/<id>/status, which the checkout polls.
struct PaymentOrderStatus {
    QString status;
    std::optional<QString> role;
    std::optional<IsoTime> vipExpiresAt;  // text that is no time counts as absent
    qint64 rebateCredits = 0;

    // Throws JsonTypeError for a missing "status" or a member of another type ("planNameZh" is
    // checked but not kept).
    static PaymentOrderStatus fromJson(const Json &object);

    bool isPaid() const { return status == QLatin1String("PAID"); }

    bool operator==(const PaymentOrderStatus &) const = default;
};

}  // namespace marvu
