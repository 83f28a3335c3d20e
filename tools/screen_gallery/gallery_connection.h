#pragma once

#include "state/provider_override.h"

#include <QString>

#include <vector>

namespace marvu {

// The connection side of the gallery's sample data: an engine, a node list and the latencies, each
// of which a sheet may set before it is drawn.
std::vector<ProviderOverride> galleryConnectionOverrides();

// Puts the connection, the member and the node list in the state the sheet named `sheet` shows.
// The home and server list sheets show the sample nodes with every row look; every other sheet
// gets the map's nodes, up on a Japanese node, with the proxy engine's log, as the sample VIP member
// (barred from invitations on the sheets whose name ends in "_barred").
void showConnectionSample(const QString &sheet);

}  // namespace marvu
