/*
 * Checks that microtasks run in the order scheduled, after the current step, and that an exception
 * escaping one goes to UncaughtErrorHook.
 */
#include "support/run_task.h"
#include "utils/microtask.h"
#include "utils/uncaught_error_hook.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

using marvu::test::flushMicrotasks;

namespace {

QCoro::Task<> stepAcrossMicrotask(QStringList &log)
{
    log.append("before");
    co_await marvu::awaitMicrotask();
    log.append("after");
}

}  // namespace

TEST(Microtask, RunsAfterTheCurrentStepInOrder)
{
    QStringList log;
    marvu::scheduleMicrotask([&] { log.append("first"); });
    // The coroutine starts at once, so "before" is logged here; its resumption takes the queue
    // place between "first" and "second".
    stepAcrossMicrotask(log);
    marvu::scheduleMicrotask([&] { log.append("second"); });
    log.append("step ends");

    flushMicrotasks();
    EXPECT_EQ(log, (QStringList{"before", "step ends", "first", "after", "second"}));
}

TEST(Microtask, ErrorGoesToTheHook)
{
    QStringList reported;
    marvu::UncaughtErrorHook::set([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &exception) {
            reported.append(exception.what());
        }
    });
    marvu::scheduleMicrotask([] { throw std::runtime_error("state change failed"); });
    flushMicrotasks();
    // The hook is global and its lambda refers to the local list, so it is cleared before the list
    // goes away.
    marvu::UncaughtErrorHook::set({});
    EXPECT_EQ(reported, QStringList{"state change failed"});
}
