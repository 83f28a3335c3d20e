/*
 * Provokes the fault named by an environment variable; with the variable unset or holding another
 * value, nothing happens.
 */
#include "test_crash_trigger.h"

#include <platform/serial_worker.h>

#include <QTimer>

#include <cstdint>
#include <cstdlib>

namespace marvu {
namespace {

// Read through a volatile so the compiler cannot see that the address is bad.
volatile std::uintptr_t g_faultAddress = 16;
volatile bool g_deeper = true;

int overflowStack(int depth)
{
    // Each call needs at least this 1 KiB, so 1 MiB of stack lasts for 1024 calls at most. The
    // volatile frame, read after the inner call returns, keeps the recursion from becoming a loop.
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return g_deeper ? overflowStack(depth + 1) + frame[0] : 0;
}

}  // namespace

void scheduleTestCrashIfRequested()
{
    const QString fault = qEnvironmentVariable("MARVU_TEST_CRASH");
    if (fault == QLatin1String("segv")) {
        QTimer::singleShot(0, [] { *reinterpret_cast<volatile int *>(g_faultAddress) = 1; });
    } else if (fault == QLatin1String("abort")) {
        QTimer::singleShot(0, [] { std::abort(); });
    } else if (fault == QLatin1String("worker-stack-overflow")) {
        // Static, so that the worker outlives this function while its task runs.
        static SerialWorker worker;
        worker.post([] { overflowStack(0); });
    }
}

}  // namespace marvu
