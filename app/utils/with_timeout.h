#pragma once

#include "utils/completer.h"
#include "utils/spawn_detached.h"
#include "utils/timeout_exception.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QTimer>

#include <chrono>
#include <exception>
#include <type_traits>

namespace marvu {

namespace detail {

template <typename T>
QCoro::Task<> forwardOutcome(QCoro::Task<T> work, Completer<T> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await work;
            outcome.complete();
        } else {
            outcome.complete(co_await work);
        }
    } catch (...) {
        outcome.fail(std::current_exception());
    }
}

}  // namespace detail

// Awaits `work` for at most `limit`. When the limit passes first, the returned task fails with a
// `TimeoutException` naming `operation`. QCoro tasks cannot be cancelled, so the work is abandoned:
// it runs on to its end in the background and its late result or error is dropped. The work must
// therefore own what it touches (shared pointers, QPointer) rather than borrow from the caller.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> work, std::chrono::milliseconds limit, QString operation)
{
    const Completer<T> outcome;
    spawnDetached(detail::forwardOutcome(std::move(work), outcome));

    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [outcome, limit, operation] {
        outcome.fail(std::make_exception_ptr(TimeoutException(operation, limit)));
    });
    timer.start(limit);
    co_return co_await outcome.future();
}

}  // namespace marvu
