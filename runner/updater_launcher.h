#pragma once

#include <QString>

namespace marvu {

enum class LaunchUpdaterOutcome { launched, executableDirUnknown, spawnFailed };

// Hands a downloaded update package over to the installer. On launched the host ends shortly after,
// once the VPN is down, so the installer finds nothing of the old version running.
class UpdaterLauncher {
public:
    virtual ~UpdaterLauncher() = default;
    // Main thread.
    virtual LaunchUpdaterOutcome launchUpdater(const QString &zipPath, const QString &expectedSha256) = 0;
};

}  // namespace marvu
