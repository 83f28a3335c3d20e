#pragma once

#include "models/server.h"

#include <memory>

namespace marvu {

class NodeDialogs;
class SelectedServerNotifier;
class VpnConnector;

// What the one action behind tapping a node works with.
struct NodeTapContext {
    SelectedServerNotifier &selection;
    std::shared_ptr<VpnConnector> vpn;
    NodeDialogs &dialogs;
};

// How a tap on a node ended; the screen says "No servers available" for noneAvailable.
enum class NodeTapOutcome { dialogShown, noneAvailable, connecting };

// Tapping a node: a busy free node or a locked node opens its dialog; a connectable node becomes
// the selection and is connected to (after a disconnect for the node switch when a connection is up
// or coming up), without waiting; anything else is none available.
NodeTapOutcome selectAndConnect(const NodeTapContext &context, const Server &server);

}  // namespace marvu
