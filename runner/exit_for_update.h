#pragma once

#include <chrono>
#include <functional>

namespace marvu {

// The host's way out once the installer has started: after a short pause, so the launch's answer
// reaches the application, the VPN is torn down (which waits, bounded, for a connect in flight), the
// update bypass routes go, the helpers started from the install folder (the proxy engine, tun2socks)
// are stopped, and the process ends with 0 at once: no window close and no engine shut-down, since
// the installer is waiting to replace their files.
class ExitForUpdate {
public:
    struct Steps {
        std::function<void()> teardownVpn;
        std::function<void()> removeUpdateBypassRoutes;
        std::function<void()> stopHelpers;
        std::function<void(int exitCode)> endProcess;
        std::chrono::milliseconds pause{200};
    };

    // The real end of the process: _exit, as no other thread may unwind meanwhile.
    static std::function<void(int exitCode)> immediateProcessEnd();

    // Runs the steps on a detached thread of their own; in the calling thread when none can be made.
    static void start(Steps steps);
    // Runs the steps in the calling thread; a missing step is skipped.
    static void run(const Steps &steps);
};

}  // namespace marvu
