#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// The configuration the backend publishes for every client (GET /config/public-app): the links of
// the service-status channels.
struct AppPublicConfig {
    std::optional<QString> statusChannelTelegram;
    std::optional<QString> statusChannelGitHub;

    // An absent or empty link reads as none. Throws JsonTypeError for a link, or one of the download
    // addresses (checked, not kept), that is not text.
    static AppPublicConfig fromJson(const Json &object);

    bool operator==(const AppPublicConfig &) const = default;
};

}  // namespace marvu
