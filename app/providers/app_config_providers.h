#pragma once

#include "models/app_public_config.h"
#include "state/future_provider.h"
#include "state/provider.h"

#include <memory>

namespace marvu {

class AppConfigService;

// Reader of the backend's public configuration, alive as long as the root scope.
extern const Provider<std::shared_ptr<AppConfigService>> appConfigServiceProvider;
// The public configuration, fetched again on each visit of a view that watches it.
extern const FutureProvider<AppPublicConfig> appPublicConfigProvider;

}  // namespace marvu
