/*
 * Builds the backend client from a wrapped HTTP client, the mirror service and a device identity
 * that shares its secure store.
 */
#include "providers/auth_service_provider.h"

#include "providers/http_client_factory_provider.h"
#include "providers/mirror_providers.h"
#include "providers/secure_store_provider.h"
#include "services/auth_service.h"
#include "services/device_identity_service.h"
#include "services/doh_http_client.h"
#include "services/system_device_info_source.h"

namespace marvu {

const Provider<std::shared_ptr<AuthService>> authServiceProvider([](Ref ref) {
    // The second call runs the factory, giving this service a client of its own.
    const auto client = std::make_shared<DohHttpClient>(ref.read(httpClientFactoryProvider)());
    const std::shared_ptr<SecureStore> store = ref.read(secureStoreProvider);
    auto deviceIdentity = std::make_shared<DeviceIdentityService>(store, std::make_shared<SystemDeviceInfoSource>());
    // The callback shares ownership, so the client still exists when it is closed, whatever has
    // released the service by then.
    ref.onDispose([client] { client->close(); });
    return std::make_shared<AuthService>(store, std::move(deviceIdentity), ref.read(mirrorServiceProvider), client);
});

}  // namespace marvu
