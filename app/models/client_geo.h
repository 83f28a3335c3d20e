#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// Where the backend places the client.
struct ClientGeo {
    std::optional<QString> country;

    // "country" is text or absent; another type throws JsonTypeError.
    static ClientGeo fromJson(const Json &object);
    // {"country": value}, null when absent.
    Json toJson() const;

    bool operator==(const ClientGeo &) const = default;
};

}  // namespace marvu
