#pragma once

#include "utils/json.h"

#include <QString>

namespace marvu {

// The user's own invitation figures (GET /referrals/stats).
struct ReferralStats {
    QString referralCode;
    qint64 invited = 0;
    qint64 connected = 0;
    qint64 activated = 0;
    qint64 paid = 0;
    qint64 pendingCredits = 0;
    qint64 capUsed = 0;  // "lifetimeCap"."used"
    qint64 capLimit = 0;  // "lifetimeCap"."limit"
    bool canApply = false;  // "lifetimeCap"."canApply"

    // Absent and null members take their defaults; a member of another type throws JsonTypeError.
    static ReferralStats fromJson(const Json &object);

    bool operator==(const ReferralStats &) const = default;
};

}  // namespace marvu
