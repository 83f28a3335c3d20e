#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace marvu {

class TimerSource;

// `co_await waitOn(timers, delay)` resumes once `delay` has passed on `timers`, so tests can move
// virtual time instead of waiting.
QCoro::Task<> waitOn(std::shared_ptr<TimerSource> timers, std::chrono::milliseconds delay);

}  // namespace marvu
