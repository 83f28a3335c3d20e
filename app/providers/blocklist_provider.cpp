/*
 * Builds the block-list service over the secure store and a separate HTTP client, closed on
 * disposal.
 */
#include "providers/blocklist_provider.h"

#include "providers/http_client_factory_provider.h"
#include "providers/mirror_providers.h"
#include "providers/secure_store_provider.h"
#include "services/doh_http_client.h"

namespace marvu {

const Provider<std::shared_ptr<BlocklistService>> blocklistServiceProvider([](Ref ref) {
    // The value is not used; the read has the resolver built before the client below is made.
    ref.read(dohResolverProvider);
    const auto client = std::make_shared<DohHttpClient>(ref.read(httpClientFactoryProvider)());
    ref.onDispose([client] { client->close(); });
    return std::make_shared<BlocklistService>(ref.read(secureStoreProvider), client);
});

}  // namespace marvu
