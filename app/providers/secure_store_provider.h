#pragma once

#include "services/secure_store.h"
#include "state/provider.h"

#include <memory>

namespace marvu {

// The process's one secure store. It is chosen asynchronously at start (keychain or encrypted
// file), so the entry point hands it to the root scope as an override; tests give a fake. Read
// without an override, the provider fails.
extern const Provider<std::shared_ptr<SecureStore>> secureStoreProvider;

}  // namespace marvu
