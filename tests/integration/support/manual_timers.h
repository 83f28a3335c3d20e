#pragma once

#include "utils/timer_source.h"

#include <QList>

#include <memory>

namespace marvu::test {

// Timers that fire only when the test says so; `running` counts the live ones.
class ManualTimers final : public TimerSource {
public:
    // This source for timerSourceProvider; the test keeps it alive.
    std::shared_ptr<TimerSource> source() { return std::shared_ptr<TimerSource>(std::shared_ptr<void>(), this); }

    std::unique_ptr<Timer> startPeriodic(std::chrono::milliseconds period, std::function<void()> tick) override
    {
        return std::make_unique<ManualTimer>(*this, period, std::move(tick), false);
    }

    std::unique_ptr<Timer> startOneShot(std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        return std::make_unique<ManualTimer>(*this, delay, std::move(fire), true);
    }

    // One tick of every live timer; a one-shot timer stops after its first.
    void tick()
    {
        const QList<ManualTimer *> live = m_live;
        for (ManualTimer *timer : live) {
            if (!m_live.contains(timer))
                continue;
            if (timer->once)
                m_live.removeOne(timer);
            timer->action();
        }
    }

    qsizetype running() const { return m_live.size(); }
    std::chrono::milliseconds lastInterval() const { return m_lastInterval; }

private:
    struct ManualTimer final : Timer {
        ManualTimer(ManualTimers &owner, std::chrono::milliseconds interval, std::function<void()> run, bool once)
            : owner(owner), action(std::move(run)), once(once)
        {
            owner.m_lastInterval = interval;
            owner.m_live.append(this);
        }
        ~ManualTimer() override { owner.m_live.removeOne(this); }

        ManualTimers &owner;
        std::function<void()> action;
        bool once;
    };

    QList<ManualTimer *> m_live;
    std::chrono::milliseconds m_lastInterval{0};
};

}  // namespace marvu::test
