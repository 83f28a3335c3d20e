#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace marvu {

// The user's stored rating of this client version.
struct AppRating {
    int rating = 0;
    std::optional<QString> comment;

    // The stored rating from the body of its answer; none for an empty body, "null", text that is not
    // a JSON object, a "rating" that is not a number or an "appVersionCode" that is missing or not a number.
    static std::optional<AppRating> fromBody(const QByteArray &body);

    bool operator==(const AppRating &) const = default;
};

}  // namespace marvu
