#pragma once

#include "utils/microtask.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace marvu::test {

namespace detail {

template <typename T>
struct TaskRun {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool finished = false;
    QEventLoop *loop = nullptr;
};

// Owns nothing of the caller's stack: a task that outlives `runTask` only touches the shared run.
template <typename T>
QCoro::Task<> observe(QCoro::Task<T> task, std::shared_ptr<TaskRun<T>> run)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            run->result.emplace(co_await task);
        }
    } catch (...) {
        run->error = std::current_exception();
    }
    run->finished = true;
    if (run->loop)
        run->loop->quit();
}

}  // namespace detail

// Runs the event loop until `task` finishes and returns its result (or rethrows its error). A task
// still running after `limit` fails the test with an exception instead of hanging it.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto run = std::make_shared<detail::TaskRun<T>>();
    detail::observe(std::move(task), run);
    if (!run->finished) {
        QEventLoop loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        run->loop = &loop;
        loop.exec();
        run->loop = nullptr;
    }
    if (!run->finished)
        throw std::runtime_error("task did not finish within " + std::to_string(limit.count()) + " ms");
    if (run->error)
        std::rethrow_exception(run->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*run->result);
}

// Runs the main loop until everything queued on it before this call has run.
inline void flushMicrotasks()
{
    runTask(awaitMicrotask());
}

}  // namespace marvu::test
