/*
 * Derives the host's folders from the environment, the home folder and the link to the running
 * executable. The data, crash and log folders all hang off localAppDataDir(), so XDG_DATA_HOME
 * moves them together. Nothing is cached: each call reads its sources again.
 */
#include "host_paths.h"

#include <platform/file_utilities.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace marvu {

QString HostPaths::localAppDataDir()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative value fails this test and the default is used. /srv/data/ becomes
    // /srv/data, which puts the logs in /srv/data/marvu/logs.
    if (QDir::isAbsolutePath(dataHome))
        return QDir::cleanPath(dataHome);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString HostPaths::dataFolder()
{
    return localAppDataDir() + QStringLiteral("/marvu");
}

QString HostPaths::crashFolder()
{
    return dataFolder() + QStringLiteral("/crashes");
}

QString HostPaths::logsFolder()
{
    return dataFolder() + QStringLiteral("/logs");
}

void HostPaths::keepDataFoldersPrivate()
{
    QDir().mkpath(localAppDataDir());
    // The data folder comes first because the other two lie inside it.
    for (const QString &folder : {dataFolder(), crashFolder(), logsFolder()}) {
        if (const std::error_code error = KeepFolderPrivate(folder.toStdString()))
            qWarning("marvu: cannot keep %s private: %s", qPrintable(folder), error.message().c_str());
    }
}

QString HostPaths::lockFolder()
{
    // Taken exactly as given, before the check for root, so it overrides /run/marvu as well.
    const QString folder = qEnvironmentVariable("MARVU_RUNTIME_DIR");
    if (!folder.isEmpty())
        return folder;
    if (geteuid() == 0)
        return QStringLiteral("/run/marvu");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(runtime) ? QDir::cleanPath(runtime) : QString();
}

QString HostPaths::executableDir()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return QFileInfo(QString::fromStdString(executable.string())).absolutePath();
}

QString HostPaths::appModulePath()
{
    return executableDir() + QStringLiteral("/data/app.so");
}

}  // namespace marvu
