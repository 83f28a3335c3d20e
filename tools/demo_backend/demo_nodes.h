#pragma once

#include "utils/json.h"

#include <QString>

namespace marvu::demo {

// A dozen sample nodes over several countries and tiers with every look a list row takes: several
// nodes in one country, busy, recommended, tagged, yellow and red, one offline, and a country the
// map has no place for. Their addresses are on the loopback network, so measuring them never leaves
// this computer.
//
// The list as /nodes/connect gives it to an account of `role` ("free", "vip", "svip"): nodes above
// the account's tier are locked and carry no credentials. Each `credentialsRound` gives every node
// other credentials, as a service that rotates them does.
Json demoNodesFor(const QString &role, int credentialsRound = 0);

// The public preview for guests: names, countries and tiers, no addresses or credentials.
Json demoPreviewNodes();

}  // namespace marvu::demo
