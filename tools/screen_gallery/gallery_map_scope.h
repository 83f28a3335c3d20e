#pragma once

#include "providers/server_list_notifier.h"
#include "models/vpn_state.h"
#include "state/provider_override.h"

#include <vector>

namespace marvu {

// Nodes for the world map sheets, around East Asia so the home card's cut-out shows every dot look:
// several nodes in a country, yellow and red, offline, locked, a country without a position, a
// selected and a connected node (which places the pin).
ServerList galleryMapNodes();

// The map sheets' connection: up on the first Japanese node.
VpnState galleryMapConnection();

// The secure store, one in memory holding the map sheets' selected node.
std::vector<ProviderOverride> galleryMapOverrides();

}  // namespace marvu
