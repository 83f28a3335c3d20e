/*
 * Creates the configuration client and fetches the public configuration through it.
 */
#include "providers/app_config_providers.h"

#include "providers/auth_service_provider.h"
#include "services/app_config_service.h"

namespace marvu {

const Provider<std::shared_ptr<AppConfigService>> appConfigServiceProvider([](Ref ref) {
    return std::make_shared<AppConfigService>(ref.read(authServiceProvider));
});

const FutureProvider<AppPublicConfig> appPublicConfigProvider([](Ref ref) -> QCoro::Task<AppPublicConfig> {
    // The local shared pointer keeps the service alive while the coroutine is suspended in the
    // fetch.
    const std::shared_ptr<AppConfigService> service = ref.read(appConfigServiceProvider);
    co_return co_await service->getPublicConfig();
});

}  // namespace marvu
