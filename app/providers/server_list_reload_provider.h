#pragma once

#include "state/provider.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace marvu {

// Reloads the node list for the account's current tier; completes when the reload has ended and
// never throws. The checkout calls it after a payment. Does nothing while the client has no node
// list of its own.
using ServerListReload = std::function<QCoro::Task<void>()>;
extern const Provider<ServerListReload> serverListReloadProvider;

}  // namespace marvu
