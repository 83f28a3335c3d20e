/*
 * Keeps one teardown function in process-wide state and runs it from an on_exit handler or from
 * endProcess(), whichever takes the mutex first. Constructing the object arms it and destroying it
 * disarms it; the handler itself stays registered and then does nothing.
 */
#include "teardown_at_exit.h"

#include <QDebug>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace marvu {
namespace {

// Held through the teardown, so that a second ending waits for the first one's teardown.
std::mutex g_mutex;
bool g_armed = false;
std::function<void()> g_teardown;

// Returns only when nothing is armed.
void endAfterTeardownIfArmed(int status)
{
    {
        const std::lock_guard lock(g_mutex);
        if (!g_armed)
            return;
        // Emptied while g_armed stays true: a second ending that gets the lock skips the teardown
        // but still goes on to _exit().
        if (const std::function<void()> teardown = std::exchange(g_teardown, nullptr)) {
            qWarning("marvu: the process is exiting without closing its window; tearing down first");
            teardown();
        }
    }
    // _exit() does not flush stdio, so buffered output has to be written here.
    std::fflush(nullptr);
    ::_exit(status);
}

void onExit(int status, void *)
{
    endAfterTeardownIfArmed(status);
}

}  // namespace

TeardownAtExit::TeardownAtExit(std::function<void()> teardown)
{
    // A function static, so the handler is registered once however often an object is created.
    static const bool registered = ::on_exit(onExit, nullptr) == 0;
    if (!registered)
        return;
    const std::lock_guard lock(g_mutex);
    g_armed = true;
    g_teardown = std::move(teardown);
}

TeardownAtExit::~TeardownAtExit()
{
    const std::lock_guard lock(g_mutex);
    g_armed = false;
    g_teardown = nullptr;
}

void TeardownAtExit::endProcess(int status)
{
    endAfterTeardownIfArmed(status);
    std::exit(status);
}

}  // namespace marvu
