#pragma once

#include "services/repeating_timer.h"

#include <QList>

#include <memory>

namespace marvu::test {

// Repeating timers that tick only when the test says so; `running` counts the live ones.
class ManualTimers {
public:
    RepeatingTimerFactory factory()
    {
        return [this](std::chrono::milliseconds interval, std::function<void()> action) -> std::unique_ptr<RepeatingTimer> {
            return std::make_unique<Timer>(*this, interval, std::move(action));
        };
    }

    // One tick of every live timer.
    void tick()
    {
        const QList<Timer *> live = m_live;
        for (Timer *timer : live) {
            if (m_live.contains(timer))
                timer->action();
        }
    }

    qsizetype running() const { return m_live.size(); }
    std::chrono::milliseconds lastInterval() const { return m_lastInterval; }

private:
    struct Timer final : RepeatingTimer {
        Timer(ManualTimers &owner, std::chrono::milliseconds interval, std::function<void()> run)
            : owner(owner), action(std::move(run))
        {
            owner.m_lastInterval = interval;
            owner.m_live.append(this);
        }
        ~Timer() override { owner.m_live.removeOne(this); }

        ManualTimers &owner;
        std::function<void()> action;
    };

    QList<Timer *> m_live;
    std::chrono::milliseconds m_lastInterval{0};
};

}  // namespace marvu::test
