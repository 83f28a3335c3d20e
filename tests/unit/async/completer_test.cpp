/*
 * Checks a one-shot result shared between a producer and its waiters: the first settlement sticks,
 * later ones return false, and waiters resume from the microtask queue rather than inside
 * complete().
 */
#include "support/run_task.h"
#include "utils/completer.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

using marvu::Completer;
using marvu::test::flushMicrotasks;
using marvu::test::runTask;

namespace {

// Takes the completer by value so the coroutine frame holds its own handle; log is a reference and
// must outlive the wait.
QCoro::Task<> awaitInto(Completer<int> completer, QStringList &log, QString name)
{
    const int value = co_await completer.future();
    log.append(name + "=" + QString::number(value));
}

}  // namespace

TEST(Completer, FirstSettlementWinsAndWaitersResumeAfterTheProducer)
{
    const Completer<int> completer;
    QStringList log;
    // Runs at once up to the co_await, so both waiters are queued in this order before the value
    // arrives.
    awaitInto(completer, log, "a");
    awaitInto(completer, log, "b");

    EXPECT_TRUE(completer.complete(7));
    log.append("producer done");
    EXPECT_FALSE(completer.complete(8));
    EXPECT_FALSE(completer.fail(std::make_exception_ptr(std::runtime_error("late"))));

    flushMicrotasks();
    EXPECT_EQ(log, (QStringList{"producer done", "a=7", "b=7"}));
    EXPECT_EQ(runTask(completer.future()), 7) << "a settled completer answers at once";
}

TEST(Completer, FailureReachesTheWaiter)
{
    const Completer<void> completer;
    completer.fail(std::make_exception_ptr(std::runtime_error("load failed")));
    EXPECT_THROW(
        {
            try {
                runTask(completer.future());
            } catch (const std::runtime_error &error) {
                EXPECT_STREQ(error.what(), "load failed");
                throw;
            }
        },
        std::runtime_error);
}
