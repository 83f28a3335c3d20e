/*
 * Provides a factory whose every call makes a separate QtHttpClient owned by the caller.
 */
#include "providers/http_client_factory_provider.h"

#include "services/qt_http_client.h"

namespace marvu {

const Provider<HttpClientFactory> httpClientFactoryProvider([](Ref) -> HttpClientFactory {
    return [] { return std::make_unique<QtHttpClient>(); };
});

}  // namespace marvu
