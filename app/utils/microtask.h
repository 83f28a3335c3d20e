#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <functional>

namespace marvu {

// Runs `work` in a later turn of the main thread's event loop (a queued call), after the current
// step has finished. Used by state holders that are called back from inside another operation.
// An error escaping `work` goes to `UncaughtErrorHook`.
void scheduleMicrotask(std::function<void()> work);

// `co_await awaitMicrotask()` resumes the coroutine in such a later turn.
QCoro::Task<> awaitMicrotask();

namespace detail {

// Resumes a suspended coroutine in a later turn, so that it never runs inside the caller's step.
void resumeInMicrotask(std::coroutine_handle<> suspended);

}  // namespace detail

}  // namespace marvu
