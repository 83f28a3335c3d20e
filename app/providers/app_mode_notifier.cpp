#include "providers/app_mode_notifier.h"

#include "providers/preferences_store_provider.h"
#include "services/app_mode_service.h"
#include "utils/microtask.h"

namespace marvu {

AppModeConfig AppModeNotifier::build()
{
    m_service = std::make_shared<AppModeService>(ref().read(preferencesStoreProvider));
    const AliveToken alive = aliveToken();
    // The stored configuration replaces the defaults once, in a later turn, as a load would.
    scheduleMicrotask([this, alive, service = m_service] {
        if (alive)
            setState(service->load());
    });
    return AppModeConfig();
}

void AppModeNotifier::setSmartRouteCn(bool enabled)
{
    replace(state().copyWith(enabled, std::nullopt));
}

void AppModeNotifier::setEnhancedBlock(bool enabled)
{
    replace(state().copyWith(std::nullopt, enabled));
}

void AppModeNotifier::replace(AppModeConfig next)
{
    setState(next);
    m_service->save(next);
}

}  // namespace marvu
