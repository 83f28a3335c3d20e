#pragma once

#include "utils/uncaught_error_hook.h"

#include <QCoro/QCoroTask>

#include <concepts>
#include <utility>

namespace marvu {

namespace detail {

template <typename T>
QCoro::Task<> awaitDetached(QCoro::Task<T> task)
{
    try {
        co_await task;
    } catch (...) {
        UncaughtErrorHook::report(std::current_exception());
    }
}

template <typename MakeTask>
QCoro::Task<> callDetached(MakeTask makeTask)
{
    try {
        co_await makeTask();
    } catch (...) {
        UncaughtErrorHook::report(std::current_exception());
    }
}

}  // namespace detail

// Starts work that nobody awaits ("start without waiting"). Its result is dropped; an error that
// escapes it goes to `UncaughtErrorHook`, never silently away. The task runs up to its first
// suspension before this returns.
template <typename T>
void spawnDetached(QCoro::Task<T> task)
{
    detail::awaitDetached(std::move(task));
}

// The same for a callable that makes the task, typically a capturing lambda coroutine. The callable
// is kept alive until the task ends, so its captures stay valid across suspensions (a temporary
// lambda coroutine would lose them at its first `co_await`).
template <typename MakeTask>
    requires std::invocable<MakeTask &>
void spawnDetached(MakeTask makeTask)
{
    detail::callDetached(std::move(makeTask));
}

}  // namespace marvu
