/*
 * Gives callers the overriding clock if one is set, else one shared system clock.
 */
#include "utils/clock.h"

namespace marvu {
namespace {

const Clock *&overriddenClock()
{
    static const Clock *clock = nullptr;
    return clock;
}

}  // namespace

SysMicros SystemClock::now() const
{
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

const Clock &Clock::current()
{
    static const SystemClock systemClock;
    if (const Clock *clock = overriddenClock())
        return *clock;
    return systemClock;
}

// Only the pointer is kept, so the clock must live until it is replaced.
void Clock::override(const Clock *clock)
{
    overriddenClock() = clock;
}

}  // namespace marvu
