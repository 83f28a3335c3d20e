/*
 * Builds the resolver and two services, each with an HTTP client made for it alone, and ties the
 * clean-up of those clients to the disposal of their provider.
 */
#include "providers/mirror_providers.h"

#include "providers/http_client_factory_provider.h"
#include "providers/secure_store_provider.h"
#include "services/doh_http_client.h"

namespace marvu {

const Provider<std::shared_ptr<DohResolver>> dohResolverProvider([](Ref ref) {
    const auto resolver = std::make_shared<DohResolver>(ref.read(httpClientFactoryProvider)());
    // The callback holds its own shared_ptr, so the resolver still exists when it is disposed.
    ref.onDispose([resolver] { resolver->dispose(); });
    return resolver;
});

const Provider<std::shared_ptr<MirrorService>> mirrorServiceProvider([](Ref ref) {
    // The result is dropped: the read is there to have the resolver created before the client.
    ref.read(dohResolverProvider);
    const auto client = std::make_shared<DohHttpClient>(ref.read(httpClientFactoryProvider)());
    const auto service = std::make_shared<MirrorService>(ref.read(secureStoreProvider), client);
    // The service is disposed before the client it works over is closed.
    ref.onDispose([service, client] {
        service->dispose();
        client->close();
    });
    return service;
});

const Provider<std::shared_ptr<RendezvousService>> rendezvousServiceProvider([](Ref ref) {
    ref.read(dohResolverProvider);
    const auto client = std::make_shared<DohHttpClient>(ref.read(httpClientFactoryProvider)());
    // Just the client needs closing here, so the service itself is not captured.
    ref.onDispose([client] { client->close(); });
    return std::make_shared<RendezvousService>(client);
});

}  // namespace marvu
