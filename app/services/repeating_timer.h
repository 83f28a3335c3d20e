#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace marvu {

// A periodic timer that runs its action every interval, the first time one interval after it was
// made, until it is destroyed.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
};

using RepeatingTimerFactory =
    std::function<std::unique_ptr<RepeatingTimer>(std::chrono::milliseconds interval, std::function<void()> action)>;

// Timers of the main loop (QTimer).
RepeatingTimerFactory mainLoopRepeatingTimers();

}  // namespace marvu
