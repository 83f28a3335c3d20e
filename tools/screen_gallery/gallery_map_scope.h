#pragma once

#include "state/provider_override.h"

#include <vector>

namespace marvu {

// Nodes for the world map sheets, around East Asia so the home card's cut-out shows every dot look:
// several nodes in a country, yellow and red, offline, locked, a country without a position, a
// selected and a connected node (which places the pin). The secure store is one in memory.
std::vector<ProviderOverride> galleryMapOverrides();

}  // namespace marvu
