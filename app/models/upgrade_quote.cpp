/*
 * Reads the two day counts of a quote and checks the types of its remaining members.
 */
#include "models/upgrade_quote.h"

#include "utils/json_reader.h"

namespace marvu {

UpgradeQuote UpgradeQuote::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("upgrade quote"));
    UpgradeQuote quote;
    quote.bonusDays = reader.intOr("bonusDays", 0);
    quote.totalDays = reader.intOr("totalDays", 0);
    // The results are dropped: these reads run for their exceptions, so a malformed quote yields
    // no day counts.
    reader.requiredString("planCode");
    reader.optionalString("planNameZh");
    reader.optionalString("planNameEn");
    reader.optionalInt("durationDays");
    reader.optionalInt("chargeCents");
    reader.optionalInt("remainingVipDays");
    return quote;
}

}  // namespace marvu
