#pragma once

#include "utils/json.h"

#include <QString>

namespace marvu {

// The invitation programme's public settings (GET /referrals/config/public).
struct PublicReferralConfig {
    bool enabled = true;
    qint64 refereeCredits = 10;
    qint64 referrerCreditsOnConnect = 10;
    qint64 referrerCreditsOnActivation = 20;
    qint64 referrerPaidBonusCreditsPerYuan = 2;
    QString downloadPrimaryUrl;
    QString downloadBackupUrl;

    // Each absent or null member takes its own default; a member of another type throws JsonTypeError.
    static PublicReferralConfig fromJson(const Json &object);

    bool operator==(const PublicReferralConfig &) const = default;
};

}  // namespace marvu
