#pragma once

#include <chrono>

namespace marvu {

using SysMicros = std::chrono::sys_time<std::chrono::microseconds>;

// Source of "now" for everything that reads the wall clock, so tests can fix time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual SysMicros now() const = 0;

    static const Clock &current();
    static void override(const Clock *clock);  // nullptr restores the system clock
};

class SystemClock final : public Clock {
public:
    SysMicros now() const override;
};

// A clock that stays where it is set; for tests.
class ManualClock final : public Clock {
public:
    explicit ManualClock(SysMicros start) : m_now(start) {}
    SysMicros now() const override { return m_now; }
    void set(SysMicros value) { m_now = value; }
    void advance(std::chrono::microseconds by) { m_now += by; }

private:
    SysMicros m_now;
};

}  // namespace marvu
