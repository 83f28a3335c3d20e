#include "host_paths.h"

#include <QCoreApplication>
#include <QDir>

namespace marvu {

QString HostPaths::localAppDataDir()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(dataHome))
        return QDir::cleanPath(dataHome);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString HostPaths::crashFolder()
{
    return localAppDataDir() + QStringLiteral("/marvu/crashes");
}

QString HostPaths::lockFolder()
{
    const QString folder = qEnvironmentVariable("MARVU_RUNTIME_DIR");
    return folder.isEmpty() ? QStringLiteral("/run/lock") : folder;
}

QString HostPaths::executableDir()
{
    return QCoreApplication::applicationDirPath();
}

QString HostPaths::appModulePath()
{
    return executableDir() + QStringLiteral("/data/app.so");
}

}  // namespace marvu
