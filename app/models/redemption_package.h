#pragma once

#include "utils/json.h"

#include <QString>

namespace marvu {

// One offer of VIP days for credits (GET /credits/packages).
struct RedemptionPackage {
    QString id;  // sent back when redeeming
    qint64 days = 0;
    qint64 credits = 0;  // the price

    // Throws JsonTypeError without an "id" text or for a member of another type.
    static RedemptionPackage fromJson(const Json &object);

    bool operator==(const RedemptionPackage &) const = default;
};

}  // namespace marvu
