#pragma once

#include "services/blocklist_service.h"
#include "state/provider.h"

#include <memory>

namespace marvu {

// The signed block list over its own pass-through client; disposing closes that client.
extern const Provider<std::shared_ptr<BlocklistService>> blocklistServiceProvider;

}  // namespace marvu
