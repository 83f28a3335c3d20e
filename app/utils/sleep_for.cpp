/*
 * Awaits a single-shot timer that lives in the coroutine's own frame while it is suspended.
 */
#include "utils/sleep_for.h"

#include <QCoro/QCoroTimer>

namespace marvu {

QCoro::Task<> sleepFor(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

}  // namespace marvu
