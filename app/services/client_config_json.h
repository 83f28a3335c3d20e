#pragma once

#include "theme/theme_mode.h"
#include "utils/json.h"

#include <QString>

namespace marvu {

// The client settings a VPN session start reports, as the connection engine's mode configuration has
// them: the effective smart-route flag, the split mode's name and the number of split applications.
struct ClientConfigValues {
    bool smartRouteCn = false;
    QString splitModeName;
    qint64 splitAppsCount = 0;
};

// {"smartRouteCn", "splitMode", "splitAppsCount", "theme", "locale"} in this order; the locale is its
// language code.
Json clientConfigJson(const ClientConfigValues &config, ThemeMode theme, const QString &localeLanguageCode);

}  // namespace marvu
