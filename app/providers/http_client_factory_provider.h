#pragma once

#include "services/http_client.h"
#include "state/provider.h"

#include <functional>
#include <memory>

namespace marvu {

// Makes a new default HTTP client (direct, no proxy).
using HttpClientFactory = std::function<std::unique_ptr<HttpClient>()>;

// How providers make their default clients; tests override it with fakes.
extern const Provider<HttpClientFactory> httpClientFactoryProvider;

}  // namespace marvu
