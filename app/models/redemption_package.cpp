/*
 * Reads one credit offer from JSON; only "id" is mandatory, so an offer without "days" or
 * "credits" gets 0 there.
 */
#include "models/redemption_package.h"

#include "utils/json_reader.h"

namespace marvu {

RedemptionPackage RedemptionPackage::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("redemption package"));
    RedemptionPackage package;
    package.id = reader.requiredString("id");
    package.days = reader.intOr("days", 0);
    package.credits = reader.intOr("credits", 0);
    return package;
}

}  // namespace marvu
