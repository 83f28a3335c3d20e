/*
 * Reads the invitation settings from JSON, keeping the struct's own defaults for whatever the
 * answer leaves out.
 */
#include "models/public_referral_config.h"

#include "utils/json_reader.h"

namespace marvu {

PublicReferralConfig PublicReferralConfig::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("referral config"));
    PublicReferralConfig config;
    // Each fallback is the field's current value, still the initializer from the struct, so the
    // numbers are written in one place only: without "refereeCredits" the field stays 10.
    config.enabled = reader.boolOr("enabled", config.enabled);
    config.refereeCredits = reader.intOr("refereeCredits", config.refereeCredits);
    config.referrerCreditsOnConnect = reader.intOr("referrerCreditsOnConnect", config.referrerCreditsOnConnect);
    config.referrerCreditsOnActivation = reader.intOr("referrerCreditsOnActivation", config.referrerCreditsOnActivation);
    config.referrerPaidBonusCreditsPerYuan =
        reader.intOr("referrerPaidBonusCreditsPerYuan", config.referrerPaidBonusCreditsPerYuan);
    config.downloadPrimaryUrl = reader.stringOr("downloadPrimaryUrl", QString());
    config.downloadBackupUrl = reader.stringOr("downloadBackupUrl", QString());
    // The result is dropped; a "refereeVipDays" of another type still throws.
    reader.optionalInt("refereeVipDays");
    return config;
}

}  // namespace marvu
