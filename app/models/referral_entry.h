#pragma once

#include "utils/json.h"

#include <QString>

namespace marvu {

// One invited friend (an item of GET /referrals/history).
struct ReferralEntry {
    QString referredUsername = QStringLiteral("***");  // as the backend masks it
    QString status = QStringLiteral("PENDING");  // PENDING, CONNECTED, ACTIVATED, PAID, REVIEW or other

    // Absent and null members take their defaults; a member of another type throws JsonTypeError.
    static ReferralEntry fromJson(const Json &object);

    bool operator==(const ReferralEntry &) const = default;
};

}  // namespace marvu
