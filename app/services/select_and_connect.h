#pragma once

#include "models/server.h"

#include <memory>

namespace marvu {

class AppLocalizations;
class NodeDialogs;
class SelectedServerNotifier;
class SnackbarHost;
class VpnConnector;

// What the one action behind tapping a node works with.
struct NodeTapContext {
    SelectedServerNotifier &selection;
    std::shared_ptr<VpnConnector> vpn;
    NodeDialogs &dialogs;
    SnackbarHost &snackbar;
    const AppLocalizations &texts;
};

// Tapping a node: a busy free node or a locked node opens its dialog; a connectable node becomes
// the selection and is connected to (after a disconnect for the node switch when a connection is up
// or coming up), without waiting; anything else shows "No servers available". True when a
// connect was started.
bool selectAndConnect(const NodeTapContext &context, const Server &server);

}  // namespace marvu
