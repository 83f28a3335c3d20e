#pragma once

#include "utils/json.h"

namespace marvu {

// What a VIP member gets for buying an SVIP plan (GET /payments/upgrade-quote).
struct UpgradeQuote {
    qint64 bonusDays = 0;  // SVIP days given for the remaining VIP time
    qint64 totalDays = 0;  // SVIP days after the upgrade

    // Throws JsonTypeError for a missing "planCode" or a member of another type; the other members
    // are checked but not kept.
    static UpgradeQuote fromJson(const Json &object);

    bool operator==(const UpgradeQuote &) const = default;
};

}  // namespace marvu
