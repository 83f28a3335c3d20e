#pragma once

#include "models/user.h"

#include <optional>

namespace marvu {

// What the membership banner of the home screen warns of.
enum class ExpiryBannerState { none, soon, expired, degraded };

// For a signed-in user: a free role gets the throttled-node warning when degraded; a paid role
// ("vip" or "svip", exact case) whose membership has run out is expired; one with 0 to 3 days left
// is soon. No user gives none.
ExpiryBannerState expiryBannerState(const std::optional<User> &user);

}  // namespace marvu
