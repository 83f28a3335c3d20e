#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace marvu {

// Split tunnelling by application; stored and sent to the host by name.
enum class SplitMode { off, include, exclude };

QString splitModeName(SplitMode mode);
// "include" and "exclude" by exact name; anything else is off.
SplitMode splitModeFromName(const QString &name);

// The user's routing choices. On this platform smart route and split tunnelling have no effect;
// only enhanced blocking changes a connection.
struct AppModeConfig {
    bool smartRouteCn = true;
    SplitMode splitMode = SplitMode::off;
    QStringList splitApps;
    bool enhancedBlock = true;

    // Split mode and apps are always carried over.
    AppModeConfig copyWith(std::optional<bool> smartRouteCn = std::nullopt,
                           std::optional<bool> enhancedBlock = std::nullopt) const;

    bool operator==(const AppModeConfig &) const = default;
};

// The smart route that takes effect for a stored flag: never on this platform.
bool effectiveSmartRoute(bool storedSmartRouteCn);

// One line for diagnostics and tickets, such as
// "smartRoute=false(stored:true) split=off enhancedBlock=true apps=0".
QString appModeSummary(const AppModeConfig &config);

}  // namespace marvu
