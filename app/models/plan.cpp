/*
 * Reads a plan on sale from JSON and works out the discount from its two prices.
 */
#include "models/plan.h"

#include "utils/json_reader.h"

#include <cmath>

namespace marvu {

Plan Plan::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("plan"));
    Plan plan;
    plan.code = reader.requiredString("code");
    plan.role = reader.requiredString("role");
    plan.durationDays = reader.requiredInt("durationDays");
    plan.priceCents = reader.requiredInt("priceCents");
    plan.originalCents = reader.optionalInt("originalCents");
    plan.perDayCents = reader.requiredInt("perDayCents");
    plan.nameZh = reader.requiredString("nameZh");
    plan.nameEn = reader.requiredString("nameEn");
    plan.sortOrder = reader.requiredInt("sortOrder");
    plan.rebateCreditsPerYuan = reader.intOr("rebateCreditsPerYuan", 0);
    return plan;
}

std::optional<qint64> Plan::savePct() const
{
    // Past this check the list price is above the sale price, so with prices of zero or more the
    // divisor below cannot be zero.
    if (!originalCents || priceCents >= *originalCents)
        return std::nullopt;
    // The conversion to double avoids an integer division that would give 0. With 3000 and 1999
    // cents this is 1001 / 3000 * 100, about 33.37, which rounds to 33.
    const double saved = double(*originalCents - priceCents) / double(*originalCents) * 100.0;
    return qint64(std::round(saved));
}

}  // namespace marvu
