#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

namespace marvu {

// `co_await sleepFor(duration)` resumes after `duration` on a single-shot QTimer of the main loop.
QCoro::Task<> sleepFor(std::chrono::milliseconds duration);

}  // namespace marvu
