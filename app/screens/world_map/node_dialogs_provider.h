#pragma once

#include "state/provider.h"

#include <functional>
#include <memory>

namespace marvu {

class NodeDialogs;
struct ScreenContext;

// Makes the free-busy and premium-locked dialogs for a page, over that page's hosts.
using NodeDialogsFactory = std::function<std::unique_ptr<NodeDialogs>(const ScreenContext &context)>;

// The node dialogs the screens open when a tapped node cannot be connected to.
extern const Provider<NodeDialogsFactory> nodeDialogsProvider;

}  // namespace marvu
