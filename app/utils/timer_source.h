#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace marvu {

// A started timer; destroying it stops it, and no callback runs after that.
class Timer {
public:
    virtual ~Timer() = default;
};

// Where periodic and delayed work gets its timers, so tests can run it in virtual time. Callbacks
// run on the main loop, never inside the call that started the timer.
class TimerSource {
public:
    virtual ~TimerSource() = default;

    // `tick` every `period`, the first one `period` after the start.
    [[nodiscard]] virtual std::unique_ptr<Timer> startPeriodic(std::chrono::milliseconds period,
                                                               std::function<void()> tick) = 0;
    // `fire` once, `delay` after the start.
    [[nodiscard]] virtual std::unique_ptr<Timer> startOneShot(std::chrono::milliseconds delay,
                                                              std::function<void()> fire) = 0;
};

// Timers of the Qt main loop.
class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<Timer> startPeriodic(std::chrono::milliseconds period, std::function<void()> tick) override;
    std::unique_ptr<Timer> startOneShot(std::chrono::milliseconds delay, std::function<void()> fire) override;
};

}  // namespace marvu
