#pragma once

#include "models/theme_mode.h"
#include "utils/json.h"

#include <QString>

namespace marvu {

struct AppModeConfig;

// The client settings a VPN session start reports, as the connection engine's mode configuration has
// them: the effective smart-route flag, the split mode's name and the number of split applications.
struct ClientConfigValues {
    bool smartRouteCn = false;
    QString splitModeName;
    qint64 splitAppsCount = 0;

    // The mode's values with the smart route that takes effect rather than the stored one.
    static ClientConfigValues of(const AppModeConfig &config);
};

// {"smartRouteCn", "splitMode", "splitAppsCount", "theme", "locale"} in this order; the locale is its
// language code.
Json clientConfigJson(const ClientConfigValues &config, ThemeMode theme, const QString &localeLanguageCode);

}  // namespace marvu
