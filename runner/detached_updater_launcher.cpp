/*
 * Builds the updater's command line and has the process runner start it detached. launchUpdater()
 * turns every outcome it handles into a result value: an unknown folder, a start that threw
 * std::system_error, or success. The runner is held by reference and must outlive this object.
 */
#include "detached_updater_launcher.h"

#include <QDebug>

#include <system_error>

namespace marvu {

DetachedUpdaterLauncher::DetachedUpdaterLauncher(ProcessRunner &runner, Settings settings)
    : m_runner(runner), m_settings(std::move(settings))
{
}

// The install folder serves three times: to find the program, as its working folder and as the
// target to update.
ProcessSpec DetachedUpdaterLauncher::updaterProcess(const std::filesystem::path &installFolder,
                                                        int hostProcessId, const QString &zipPath,
                                                        const QString &expectedSha256)
{
    ProcessSpec updater;
    updater.program = installFolder / kUpdaterProgramName;
    updater.arguments = {"--pid",        std::to_string(hostProcessId), "--zip",    zipPath.toStdString(),
                         "--target-dir", installFolder.string(),        "--sha256", expectedSha256.toStdString()};
    updater.workingFolder = installFolder;
    return updater;
}

LaunchUpdaterOutcome DetachedUpdaterLauncher::launchUpdater(const QString &zipPath, const QString &expectedSha256)
{
    if (m_settings.installFolder.empty())
        return LaunchUpdaterOutcome::executableDirUnknown;
    try {
        m_runner.startDetached(
            updaterProcess(m_settings.installFolder, m_settings.hostProcessId, zipPath, expectedSha256));
    } catch (const std::system_error &error) {
        qWarning("marvu: update: %s", error.what());
        return LaunchUpdaterOutcome::spawnFailed;
    }
    // Runs before the result is returned, so a callback that ended the process right here would
    // keep the caller from its answer.
    if (m_settings.afterLaunch)
        m_settings.afterLaunch();
    return LaunchUpdaterOutcome::launched;
}

}  // namespace marvu
