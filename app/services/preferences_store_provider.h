#pragma once

#include "services/preferences_store.h"
#include "state/provider.h"

#include <memory>
#include <stdexcept>

namespace marvu {

// The preferences store of the app. Start-up overrides it with the file store; tests with an
// in-memory one. Reading it without an override is a wiring fault.
inline const Provider<std::shared_ptr<PreferencesStore>> preferencesStoreProvider(
    [](Ref) -> std::shared_ptr<PreferencesStore> {
        throw std::logic_error("preferencesStoreProvider: no preferences store installed");
    });

}  // namespace marvu
