/*
 * Reads an optional country from JSON and writes it back, an unset one becoming an explicit null.
 */
#include "models/client_geo.h"

#include "utils/json_reader.h"

namespace marvu {

ClientGeo ClientGeo::fromJson(const Json &object)
{
    return {JsonReader(object, QStringLiteral("clientGeo")).optionalString("country")};
}

Json ClientGeo::toJson() const
{
    return Json{{"country", country ? jsonString(*country) : Json(nullptr)}};
}

}  // namespace marvu
