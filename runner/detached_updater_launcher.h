#pragma once

#include "updater_launcher.h"

#include "platform/process_runner.h"

#include <filesystem>
#include <functional>

namespace marvu {

// Starts the installer from the install folder in a session of its own, with its standard streams on
// /dev/null and the install folder as its working folder, so it outlives the host it replaces. After a
// start it calls `afterLaunch` (the host's exit for the update); a failed start changes nothing.
class DetachedUpdaterLauncher final : public UpdaterLauncher {
public:
    struct Settings {
        std::filesystem::path installFolder;  // empty when unknown
        int hostProcessId = 0;  // the process the installer waits for
        std::function<void()> afterLaunch;
    };

    static constexpr const char *kUpdaterProgramName = "updater";

    DetachedUpdaterLauncher(ProcessRunner &runner, Settings settings);

    // <folder>/updater --pid <id> --zip <package> --target-dir <folder> --sha256 <digest>
    static ProcessSpec updaterProcess(const std::filesystem::path &installFolder, int hostProcessId,
                                          const QString &zipPath, const QString &expectedSha256);

    LaunchUpdaterOutcome launchUpdater(const QString &zipPath, const QString &expectedSha256) override;

private:
    ProcessRunner &m_runner;
    Settings m_settings;
};

}  // namespace marvu
