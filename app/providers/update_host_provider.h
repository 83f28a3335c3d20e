#pragma once

#include "state/provider.h"

#include <memory>

namespace marvu {

class UpdateHost;

// The host's update methods over its channel; tests override it with a recording host.
extern const Provider<std::shared_ptr<UpdateHost>> updateHostProvider;

}  // namespace marvu
