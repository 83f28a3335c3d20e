#include "services/client_config_json.h"

namespace marvu {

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
