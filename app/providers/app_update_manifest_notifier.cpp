/*
 * Holds the update manifest and replaces it with what the service's checks return. Each refresh
 * takes an alive token and its own share of the service before it suspends, and touches the
 * notifier afterwards only if the token still holds.
 */
#include "providers/app_update_manifest_notifier.h"

#include "providers/app_update_providers.h"
#include "services/app_update_service.h"

namespace marvu {

AppUpdateManifest AppUpdateManifestNotifier::build()
{
    m_service = ref().read(appUpdateServiceProvider);
    return AppUpdateManifest::none;
}

QCoro::Task<void> AppUpdateManifestNotifier::refreshAuthenticated()
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<AppUpdateService> service = m_service;
    AppUpdateManifest manifest = co_await service->checkOnLaunch();
    if (alive)
        setState(std::move(manifest));
}

QCoro::Task<void> AppUpdateManifestNotifier::refreshAnonymous()
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<AppUpdateService> service = m_service;
    AppUpdateManifest manifest = co_await service->checkAnonymous();
    if (alive)
        setState(std::move(manifest));
}

void AppUpdateManifestNotifier::clear()
{
    // A check already under way is not cancelled, so its result can still replace this none
    // manifest.
    setState(AppUpdateManifest::none);
}

}  // namespace marvu
