#pragma once

#include <functional>

namespace marvu {

// Runs a teardown when the process ends through exit() while the object lives. Qt's X11 platform
// plugin calls exit() when the connection to the display breaks, and nothing is unwound then; without
// this the tunnel would stay on the machine. At most one at a time.
class TeardownAtExit {
public:
    explicit TeardownAtExit(std::function<void()> teardown);
    // Disarms: an ordinary return from main has done the teardown itself.
    ~TeardownAtExit();
    TeardownAtExit(const TeardownAtExit &) = delete;
    TeardownAtExit &operator=(const TeardownAtExit &) = delete;
};

}  // namespace marvu
