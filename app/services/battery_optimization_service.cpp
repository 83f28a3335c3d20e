/*
 * Writes the same flag to the preferences on every call, without reading it first, so repeated
 * calls change nothing further.
 */
#include "services/battery_optimization_service.h"

#include "services/preferences_store.h"

namespace marvu {

BatteryOptimizationService::BatteryOptimizationService(std::shared_ptr<PreferencesStore> preferences)
    : m_preferences(std::move(preferences))
{
}

void BatteryOptimizationService::markSessionCompleted()
{
    m_preferences->setBool(QStringLiteral("battery_has_completed_session"), true);
}

}  // namespace marvu
