/*
 * Reads one invited friend from JSON, with the struct's initial values as fallbacks.
 */
#include "models/referral_entry.h"

#include "utils/json_reader.h"

namespace marvu {

ReferralEntry ReferralEntry::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("referral entry"));
    ReferralEntry entry;
    entry.referredUsername = reader.stringOr("referredUsername", entry.referredUsername);
    entry.status = reader.stringOr("status", entry.status);
    // These four reads keep nothing; they only make a member of another type throw.
    reader.optionalString("id");
    reader.optionalBool("rewarded");
    reader.optionalInt("creditsEarned");
    reader.optionalString("pendingAt");
    return entry;
}

}  // namespace marvu
