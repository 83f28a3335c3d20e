/*
 * Supplies timers backed by QTimer, one heap object per request; periodic and one-shot requests
 * differ only in a flag. The caller owns the result, and dropping it destroys the QTimer together
 * with its pending timeout.
 */
#include "utils/timer_source.h"

#include <QTimer>

namespace marvu {
namespace {

class QtTimer final : public Timer {
public:
    QtTimer(std::chrono::milliseconds interval, bool singleShot, std::function<void()> callback)
    {
        m_timer.setSingleShot(singleShot);
        m_timer.setInterval(interval);
        // Qt's default coarse type may be off by about 5 percent of the interval.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [callback = std::move(callback)] { callback(); });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

}  // namespace

std::unique_ptr<Timer> QtTimerSource::startPeriodic(std::chrono::milliseconds period, std::function<void()> tick)
{
    return std::make_unique<QtTimer>(period, false, std::move(tick));
}

std::unique_ptr<Timer> QtTimerSource::startOneShot(std::chrono::milliseconds delay, std::function<void()> fire)
{
    return std::make_unique<QtTimer>(delay, true, std::move(fire));
}

}  // namespace marvu
