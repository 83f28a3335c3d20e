#pragma once

#include "state/provider.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace marvu {

// Reloads the node list for the account's current tier; completes when the reload has ended and
// never throws. The checkout calls it after a payment; tests put a recorder in its place.
using ServerListReload = std::function<QCoro::Task<void>()>;
extern const Provider<ServerListReload> serverListReloadProvider;

}  // namespace marvu
