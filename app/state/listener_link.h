#pragma once

namespace marvu {

class ProviderElement;

// Ties one listener to the provider state it listens to. The state clears `element` when the
// listener is removed or the state is disposed, so a subscription never reaches a dead state.
struct ListenerLink {
    ProviderElement *element = nullptr;
};

}  // namespace marvu
