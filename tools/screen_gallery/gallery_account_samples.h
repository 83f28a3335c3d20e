#pragma once

#include "state/provider_override.h"

#include <vector>

namespace marvu {

// The account pages' sample data: a device list with this computer, a phone and a web login, the
// proxy engine's lines with a warning and an error, and an update on offer.
void addAccountSamples(std::vector<ProviderOverride> &overrides);

}  // namespace marvu
