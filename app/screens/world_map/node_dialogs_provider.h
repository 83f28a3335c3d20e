#pragma once

#include "state/provider.h"

#include <functional>
#include <memory>

namespace marvu {

class AppLocalizations;
class NodeDialogs;
struct ScreenContext;

// Makes the free-busy and premium-locked dialogs for one tap, over the page's hosts and texts.
using NodeDialogsFactory =
    std::function<std::unique_ptr<NodeDialogs>(const ScreenContext &context, const AppLocalizations &texts)>;

// The node dialogs the screens open when a tapped node cannot be connected to.
extern const Provider<NodeDialogsFactory> nodeDialogsProvider;

}  // namespace marvu
