#pragma once

#include "utils/json.h"

#include <QString>

namespace marvu {

// Turns a refusal of an account call into its exception; always throws:
// - 403 "USER_BLOCKED": UserBlockedException with the fixed blocked-account text;
// - 409 "DEVICE_LIMIT_REACHED": DeviceLimitException with the role ("free" when not given), the limit
//   (1 when not given) and the devices listed;
// - otherwise AuthException with the backend's message (see the .cpp for its forms), or `fallback`
//   when the body has none.
[[noreturn]] void throwFromErrorBody(int status, const Json &body, const QString &fallback);

}  // namespace marvu
