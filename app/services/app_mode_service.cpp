/*
 * Maps the app mode to four preference keys and back. load and save share the key constants, so
 * renaming one loses the values already stored under it.
 */
#include "services/app_mode_service.h"

#include "services/preferences_store.h"

namespace marvu {
namespace {

const QString SmartRouteKey = QStringLiteral("app_mode_smart_route_cn");
const QString SplitModeKey = QStringLiteral("app_mode_split_mode");
const QString SplitAppsKey = QStringLiteral("app_mode_split_apps");
const QString EnhancedBlockKey = QStringLiteral("app_mode_enhanced_block");

}  // namespace

AppModeService::AppModeService(std::shared_ptr<PreferencesStore> preferences) : m_preferences(std::move(preferences)) {}

AppModeConfig AppModeService::load() const
{
    AppModeConfig config;
    // Only a missing key gives true; a stored false is kept.
    config.smartRouteCn = m_preferences->getBool(SmartRouteKey).value_or(true);
    config.splitMode = splitModeFromName(m_preferences->getString(SplitModeKey).value_or(QString()));
    config.splitApps = m_preferences->getStringList(SplitAppsKey).value_or(QStringList());
    config.enhancedBlock = m_preferences->getBool(EnhancedBlockKey).value_or(true);
    return config;
}

void AppModeService::save(const AppModeConfig &config)
{
    // The writes are separate: if one throws, the fields before it are already stored and those
    // after it are not written.
    m_preferences->setBool(SmartRouteKey, config.smartRouteCn);
    m_preferences->setString(SplitModeKey, splitModeName(config.splitMode));
    m_preferences->setStringList(SplitAppsKey, config.splitApps);
    m_preferences->setBool(EnhancedBlockKey, config.enhancedBlock);
}

}  // namespace marvu
