#pragma once

#include "state/provider.h"

#include <memory>

namespace marvu {

class Messenger;
class UpdateHost;

// The host's messenger, set by the module's start once it is known; null without a host (tests,
// the gallery).
extern const Provider<Messenger *> hostMessengerProvider;

// The host's update methods over its channel; tests override it with a recording host.
extern const Provider<std::shared_ptr<UpdateHost>> updateHostProvider;

}  // namespace marvu
