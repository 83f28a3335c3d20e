/*
 * Runs the given shut-down steps in a fixed order after a pause and ends the process last.
 */
#include "exit_for_update.h"

#include <QDebug>

#include <unistd.h>

#include <system_error>
#include <thread>

namespace marvu {

std::function<void(int)> ExitForUpdate::immediateProcessEnd()
{
    // _exit runs no exit handlers and no static destructors.
    return [](int exitCode) { ::_exit(exitCode); };
}

void ExitForUpdate::start(Steps steps)
{
    try {
        // The thread works on its own copy of the steps, since the caller's may be gone before the
        // pause is over.
        std::thread([steps] { run(steps); }).detach();
    } catch (const std::system_error &error) {
        qWarning("marvu: update: no exit thread (%s); exiting from here", error.what());
        run(steps);
    }
}

void ExitForUpdate::run(const Steps &steps)
{
    std::this_thread::sleep_for(steps.pause);
    for (const std::function<void()> *step : {&steps.teardownVpn, &steps.removeUpdateBypassRoutes, &steps.stopHelpers}) {
        if (*step)
            (*step)();
    }
    if (steps.endProcess)
        steps.endProcess(0);
}

}  // namespace marvu
