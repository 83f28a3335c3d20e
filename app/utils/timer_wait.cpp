/*
 * Bridges a one-shot timer to a coroutine through a completer.
 */
#include "utils/timer_wait.h"

#include "utils/completer.h"
#include "utils/timer_source.h"

namespace marvu {

QCoro::Task<> waitOn(std::shared_ptr<TimerSource> timers, std::chrono::milliseconds delay)
{
    const Completer<void> elapsed;
    // Held in a local until the wait ends, because destroying the timer would stop it.
    const std::unique_ptr<Timer> timer = timers->startOneShot(delay, [elapsed] { elapsed.complete(); });
    co_await elapsed.future();
}

}  // namespace marvu
