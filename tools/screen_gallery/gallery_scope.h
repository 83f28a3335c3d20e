#pragma once

#include "state/provider_override.h"

#include <vector>

namespace marvu {

// The sample data the gallery's screens show in place of the backend: a paid VIP member, the
// plans on sale and a purchase history with every status.
std::vector<ProviderOverride> galleryOverrides();

}  // namespace marvu
