#pragma once

#include "state/provider.h"

#include <memory>

namespace marvu {

class PreferencesStore;

// The process-wide preferences: one JSON file in the application's data folder.
extern const Provider<std::shared_ptr<PreferencesStore>> preferencesStoreProvider;

}  // namespace marvu
