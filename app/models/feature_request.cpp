/*
 * Reads one of the user's feature requests from JSON. Only the id is required; the other members
 * have a default or stay unset, and the creation time is converted to local time for display.
 */
#include "models/feature_request.h"

#include "models/wire_time.h"
#include "utils/json_reader.h"
#include "utils/local_date_time.h"

namespace marvu {

FeatureRequest FeatureRequest::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("feature request"));
    FeatureRequest request;
    request.id = reader.requiredString("id");
    request.requestNumber = reader.optionalWholeNumber("requestNumber");
    request.title = reader.stringOr("title", QString());
    request.detail = reader.optionalString("detail");
    // Matches the wire text against this table; a new enumerator needs a row here, or its status
    // will read as newRequest.
    request.status = reader.enumOr("status",
                                   {{"PLANNED", FeatureRequestStatus::planned},
                                    {"IN_PROGRESS", FeatureRequestStatus::inProgress},
                                    {"SHIPPED", FeatureRequestStatus::shipped},
                                    {"DECLINED", FeatureRequestStatus::declined}},
                                   FeatureRequestStatus::newRequest);
    request.adminNote = reader.optionalString("adminNote");
    const std::optional<IsoTime> created = lenientTime(reader, "createdAt");
    // The default IsoTime stands in for a missing time and is converted like a real one.
    request.createdAt = localDateTime(created.value_or(IsoTime()));
    return request;
}

}  // namespace marvu
