#pragma once

#include <chrono>

namespace marvu {

// How long the installer waits for others. The shipped program always uses these values.
struct InstallerTimings {
    std::chrono::milliseconds parentGrace{30000};
    std::chrono::milliseconds afterTerminate{5000};
    std::chrono::milliseconds extractLimit{300000};
    std::chrono::milliseconds mirrorLimit{600000};
    std::chrono::milliseconds helperStopLimit{3000};
};

}  // namespace marvu
