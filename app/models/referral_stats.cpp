/*
 * Reads the user's invitation figures from JSON and flattens the nested "lifetimeCap" object into
 * three plain fields.
 */
#include "models/referral_stats.h"

#include "utils/json_reader.h"

namespace marvu {

ReferralStats ReferralStats::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("referral stats"));
    ReferralStats stats;
    stats.referralCode = reader.stringOr("referralCode", QString());
    stats.invited = reader.intOr("invited", 0);
    stats.connected = reader.intOr("connected", 0);
    stats.activated = reader.intOr("activated", 0);
    stats.paid = reader.intOr("paid", 0);
    stats.pendingCredits = reader.intOr("pendingCredits", 0);
    // Both results are dropped; the reads only check the types.
    reader.optionalInt("bonusRewarded");
    reader.optionalInt("creditsEarned");
    // Without a "lifetimeCap" the three fields keep their initial 0, 0 and false. The nested
    // object needs a reader of its own, labelled with its path.
    if (const Json *cap = reader.find("lifetimeCap")) {
        const JsonReader capReader(*cap, QStringLiteral("referral stats.lifetimeCap"));
        stats.capUsed = capReader.intOr("used", 0);
        stats.capLimit = capReader.intOr("limit", 0);
        stats.canApply = capReader.boolOr("canApply", false);
    }
    return stats;
}

}  // namespace marvu
