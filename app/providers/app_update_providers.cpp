/*
 * Assembles the update service from the providers it depends on and defines the provider for the
 * manifest that its checks produce.
 */
#include "providers/app_update_providers.h"

#include "providers/auth_service_provider.h"
#include "providers/http_client_factory_provider.h"
#include "providers/preferences_store_provider.h"
#include "providers/update_host_provider.h"
#include "services/app_update_service.h"
#include "providers/url_launcher_provider.h"

namespace marvu {

// Each dependency is read, not watched, so a later change in one of them does not rebuild the
// service.
const Provider<std::shared_ptr<AppUpdateService>> appUpdateServiceProvider([](Ref ref) {
    AppUpdateService::Environment environment;
    environment.auth = ref.read(authServiceProvider);
    // Hands over the factory itself rather than a finished client, leaving the service to make
    // clients when it wants them.
    environment.makePlainClient = ref.read(httpClientFactoryProvider);
    environment.preferences = ref.read(preferencesStoreProvider);
    environment.host = ref.read(updateHostProvider);
    environment.urlLauncher = ref.read(urlLauncherProvider);
    environment.packageFolder = AppUpdateService::Environment::standardPackageFolder();
    return std::make_shared<AppUpdateService>(std::move(environment));
});

const NotifierProvider<AppUpdateManifestNotifier> appUpdateManifestProvider;

}  // namespace marvu
