/*
 * Defers a callback or a suspended coroutine to the main event loop by posting a queued call on
 * the application object. Both paths go through mainLoop, so an application object must exist
 * before either is used.
 */
#include "utils/microtask.h"

#include "utils/uncaught_error_hook.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <stdexcept>

namespace marvu {
namespace {

QCoreApplication &mainLoop()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        throw std::logic_error("microtask scheduled without an application object");
    return *application;
}

class MicrotaskAwaiter {
public:
    // Never ready, so each await suspends and passes through the event loop.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> suspended) const { detail::resumeInMicrotask(suspended); }
    void await_resume() const noexcept {}
};

}  // namespace

void scheduleMicrotask(std::function<void()> work)
{
    // The queued connection posts the call even from the main thread, where an automatic
    // connection would run it at once.
    QMetaObject::invokeMethod(
        &mainLoop(),
        [work = std::move(work)] {
            // Qt does not support exceptions passing through its event loop, so they have to end
            // here.
            try {
                work();
            } catch (...) {
                UncaughtErrorHook::report(std::current_exception());
            }
        },
        Qt::QueuedConnection);
}

void detail::resumeInMicrotask(std::coroutine_handle<> suspended)
{
    QMetaObject::invokeMethod(&mainLoop(), [suspended] { suspended.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<> awaitMicrotask()
{
    co_await MicrotaskAwaiter();
}

}  // namespace marvu
