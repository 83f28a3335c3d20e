#pragma once

#include "state/provider_override.h"

#include <vector>

namespace marvu {

// The help screens' sample data: announcements, the FAQ, a stored rating, feature requests in every
// status and the status channels.
void addHelpSamples(std::vector<ProviderOverride> &overrides);

}  // namespace marvu
