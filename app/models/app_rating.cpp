/*
 * Parses the answer that holds the user's rating, treating whatever it cannot use as no rating, so
 * callers have no exception from parsing to handle.
 */
#include "models/app_rating.h"

#include "utils/json_reader.h"

namespace marvu {

std::optional<AppRating> AppRating::fromBody(const QByteArray &body)
{
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty() || trimmed == "null")
        return std::nullopt;
    try {
        const Json object = parseJson(trimmed, QStringLiteral("rating"));
        const JsonReader reader(object, QStringLiteral("rating"));
        const Json *rating = reader.find("rating");
        const Json *versionCode = reader.find("appVersionCode");
        // The version code is required but not kept: a rating without one counts as none.
        if (!rating || !rating->is_number() || !versionCode || !versionCode->is_number())
            return std::nullopt;
        const std::optional<qint64> stars = wholeNumber(*rating);
        if (!stars)
            return std::nullopt;
        // A comment that is not text throws here, and the catch below then drops the whole rating,
        // stars included.
        return AppRating{static_cast<int>(*stars), reader.optionalString("comment")};
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

}  // namespace marvu
