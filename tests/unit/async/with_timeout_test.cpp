/*
 * Checks withTimeout around slow, failing and unanswered work: results and errors that arrive
 * within the limit pass through, and at expiry a TimeoutException carries the operation's name and
 * limit. Work that finishes after expiry has its result dropped without a report to
 * UncaughtErrorHook.
 */
#include "support/run_task.h"
#include "utils/completer.h"
#include "utils/sleep_for.h"
#include "utils/uncaught_error_hook.h"
#include "utils/with_timeout.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;
using marvu::Completer;
using marvu::TimeoutException;
using marvu::withTimeout;
using marvu::test::flushMicrotasks;
using marvu::test::runTask;

namespace {

QCoro::Task<int> answerLater(Completer<int> answer)
{
    co_return co_await answer.future();
}

QCoro::Task<int> answerAfterSleep()
{
    co_await marvu::sleepFor(1ms);
    co_return 42;
}

QCoro::Task<int> failWith(QString message)
{
    co_await marvu::awaitMicrotask();
    throw std::runtime_error(message.toStdString());
}

}  // namespace

TEST(WithTimeout, PassesResultsAndErrorsThatComeInTime)
{
    EXPECT_EQ(runTask(withTimeout(answerAfterSleep(), 10s, "probe")), 42);
    EXPECT_THROW(runTask(withTimeout(failWith("refused"), 10s, "probe")), std::runtime_error);
}

TEST(WithTimeout, ExpiryNamesTheOperationAndTheLateResultIsDropped)
{
    QStringList reported;
    marvu::UncaughtErrorHook::set([&](std::exception_ptr) { reported.append("reported"); });

    // Left unsettled so that the 20 ms limit is sure to expire; the copy inside answerLater shares
    // its state, which lets the test finish the work later.
    const Completer<int> lateAnswer;
    try {
        runTask(withTimeout(answerLater(lateAnswer), 20ms, "GET /config/mirrors"));
        ADD_FAILURE() << "no time-out";
    } catch (const TimeoutException &timeout) {
        EXPECT_STREQ(timeout.what(), "GET /config/mirrors timed out after 20 ms");
        EXPECT_EQ(timeout.operation(), "GET /config/mirrors");
        EXPECT_EQ(timeout.limit(), 20ms);
    }

    lateAnswer.complete(1);
    // Settling only queues the waiter, so the queue must run for the abandoned coroutine to go on
    // before the reports are checked.
    flushMicrotasks();
    flushMicrotasks();
    marvu::UncaughtErrorHook::set({});
    EXPECT_TRUE(reported.isEmpty()) << "the abandoned work ends quietly";
}
