#pragma once

#include "utils/json.h"

#include <QString>

namespace marvu::demo {

// A dozen sample nodes over several countries and tiers, one of them offline. Their addresses are
// on the loopback network, so measuring them never leaves this computer.
//
// The list as /nodes/connect gives it to an account of `role` ("free", "vip", "svip"): nodes above
// the account's tier are locked and carry no credentials.
Json demoNodesFor(const QString &role);

// The public preview for guests: names, countries and tiers, no addresses or credentials.
Json demoPreviewNodes();

}  // namespace marvu::demo
