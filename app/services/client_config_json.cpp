/*
 * Works in two steps: the mode configuration is first reduced to plain values, then those are
 * joined with the theme and language code into a JSON object, so the second step needs no
 * AppModeConfig.
 */
#include "services/client_config_json.h"

#include "models/app_mode_config.h"

namespace marvu {

ClientConfigValues ClientConfigValues::of(const AppModeConfig &config)
{
    return {effectiveSmartRoute(config.smartRouteCn), marvu::splitModeName(config.splitMode), config.splitApps.size()};
}

Json clientConfigJson(const ClientConfigValues &config, ThemeMode theme, const QString &localeLanguageCode)
{
    Json summary = Json::object();
    summary["smartRouteCn"] = config.smartRouteCn;
    summary["splitMode"] = jsonString(config.splitModeName);
    summary["splitAppsCount"] = config.splitAppsCount;
    summary["theme"] = jsonString(themeModeName(theme));
    summary["locale"] = jsonString(localeLanguageCode);
    return summary;
}

}  // namespace marvu
