/*
 * Describes the running system from a source chosen at compile time: the registry and Qt's kernel
 * version on Windows, Qt's system information elsewhere.
 */
#include "services/system_device_info_source.h"

#include <QSysInfo>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace marvu {

DeviceDescription SystemDeviceInfoSource::describe() const
{
#ifdef Q_OS_WIN
    const QSettings currentVersion(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
                                   QSettings::NativeFormat);
    // kernelVersion() is "major.minor.build" of the running system, whatever the registry says.
    const int build = QSysInfo::kernelVersion().section(QLatin1Char('.'), 2, 2).toInt();
    // A registry value that is absent arrives here as an empty string.
    return DeviceDescription::windows(currentVersion.value(QStringLiteral("ProductName")).toString(),
                                      currentVersion.value(QStringLiteral("DisplayVersion")).toString(), build);
#else
    return {QSysInfo::prettyProductName(), QStringLiteral("Linux %1").arg(QSysInfo::kernelVersion())};
#endif
}

}  // namespace marvu
