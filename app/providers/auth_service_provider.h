#pragma once

#include "state/provider.h"

#include <memory>

namespace marvu {

class AuthService;

// The one backend client of the application, alive as long as the root scope. It sends through the
// mirror list and owns its HTTP client, which is closed when the provider is disposed.
extern const Provider<std::shared_ptr<AuthService>> authServiceProvider;

}  // namespace marvu
