#include "test_crash_trigger.h"

#include <QTimer>

#include <cstdint>
#include <cstdlib>

namespace marvu {
namespace {

// Read through a volatile so the compiler cannot see that the address is bad.
volatile std::uintptr_t g_faultAddress = 16;

}  // namespace

void scheduleTestCrashIfRequested()
{
    const QString fault = qEnvironmentVariable("MARVU_TEST_CRASH");
    if (fault == QLatin1String("segv")) {
        QTimer::singleShot(0, [] { *reinterpret_cast<volatile int *>(g_faultAddress) = 1; });
    } else if (fault == QLatin1String("abort")) {
        QTimer::singleShot(0, [] { std::abort(); });
    }
}

}  // namespace marvu
