/*
 * Converts the routing choices to and from names, copies them with changes and sums them up in one
 * line. The summary takes the smart route from effectiveSmartRoute(), so it shows what applies and
 * not just what is stored.
 */
#include "models/app_mode_config.h"

namespace marvu {
namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QString splitModeName(SplitMode mode)
{
    switch (mode) {
    case SplitMode::include:
        return QStringLiteral("include");
    case SplitMode::exclude:
        return QStringLiteral("exclude");
    case SplitMode::off:
        break;
    }
    // Also catches a value outside the enumerators, so the result is a name splitModeFromName()
    // can read back.
    return QStringLiteral("off");
}

// The comparison is case-sensitive: "Include" gives off.
SplitMode splitModeFromName(const QString &name)
{
    if (name == QLatin1String("exclude"))
        return SplitMode::exclude;
    if (name == QLatin1String("include"))
        return SplitMode::include;
    return SplitMode::off;
}

AppModeConfig AppModeConfig::copyWith(std::optional<bool> smartRoute, std::optional<bool> enhanced) const
{
    AppModeConfig copy = *this;
    // An unset argument keeps the current value; false is a value of its own and does overwrite.
    copy.smartRouteCn = smartRoute.value_or(smartRouteCn);
    copy.enhancedBlock = enhanced.value_or(enhancedBlock);
    return copy;
}

bool effectiveSmartRoute(bool)
{
    return false;
}

QString appModeSummary(const AppModeConfig &config)
{
    const bool effective = effectiveSmartRoute(config.smartRouteCn);
    QString smartRoute = flag(effective);
    // The stored flag is added only when it differs: stored true gives "false(stored:true)",
    // stored false just "false".
    if (effective != config.smartRouteCn)
        smartRoute += QStringLiteral("(stored:") + flag(config.smartRouteCn) + QLatin1Char(')');
    return QStringLiteral("smartRoute=%1 split=%2 enhancedBlock=%3 apps=%4")
        .arg(smartRoute, splitModeName(config.splitMode), flag(config.enhancedBlock))
        .arg(config.splitApps.size());
}

}  // namespace marvu
