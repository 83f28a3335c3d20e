/*
 * Makes timers whose QTimer belongs to the returned object, so destroying that object ends the
 * action.
 */
#include "services/repeating_timer.h"

#include <QTimer>

namespace marvu {
namespace {

class MainLoopRepeatingTimer final : public RepeatingTimer {
public:
    MainLoopRepeatingTimer(std::chrono::milliseconds interval, std::function<void()> action)
    {
        m_timer.setInterval(interval);
        // There is no context object: the connection lasts as long as m_timer, and the action runs
        // in the timer's thread.
        QObject::connect(&m_timer, &QTimer::timeout, std::move(action));
        m_timer.start();
    }

private:
    QTimer m_timer;
};

}  // namespace

RepeatingTimerFactory mainLoopRepeatingTimers()
{
    return [](std::chrono::milliseconds interval, std::function<void()> action) -> std::unique_ptr<RepeatingTimer> {
        return std::make_unique<MainLoopRepeatingTimer>(interval, std::move(action));
    };
}

}  // namespace marvu
