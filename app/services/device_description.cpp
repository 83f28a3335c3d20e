/*
 * Builds the model and version texts from registry values; "Windows 10 Pro", "23H2" and 22631 give
 * "Windows 11 Pro" and "Windows 23H2 (build 22631)".
 */
#include "services/device_description.h"

namespace marvu {

DeviceDescription DeviceDescription::windows(const QString &productName, const QString &displayVersion,
                                             int buildNumber)
{
    constexpr int firstWindows11Build = 22000;
    QString model = productName;
    if (buildNumber >= firstWindows11Build)
        model.replace(QStringLiteral("10"), QStringLiteral("11"));
    return {model, QStringLiteral("Windows %1 (build %2)").arg(displayVersion).arg(buildNumber)};
}

}  // namespace marvu
