#pragma once

#include <functional>

namespace marvu {

// Runs a teardown when the process ends abnormally while the object lives: through exit(), which Qt's
// X11 platform plugin calls when the connection to the display breaks and which unwinds nothing, or
// through endProcess() from a thread that meets a fatal error. However many threads end the process at
// once, the teardown runs once and the others wait for it; the process then ends at once, since the
// destructors of statics must not run under threads that still use them. At most one at a time.
class TeardownAtExit {
public:
    explicit TeardownAtExit(std::function<void()> teardown);
    // Disarms: an ordinary return from main has done the teardown itself.
    ~TeardownAtExit();
    TeardownAtExit(const TeardownAtExit &) = delete;
    TeardownAtExit &operator=(const TeardownAtExit &) = delete;

    // Ends the process with the status, after the armed teardown if one is armed.
    [[noreturn]] static void endProcess(int status);
};

}  // namespace marvu
