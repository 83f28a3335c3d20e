#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// How this computer presents itself in every sign-in request.
struct DeviceIdentityPayload {
    std::optional<QString> deviceToken;  // issued by the backend at an earlier sign-in
    Json deviceInfo;

    // {"deviceToken": token} only once one is stored, then {"deviceInfo": object}.
    Json toRequestBody() const;
};

}  // namespace marvu
