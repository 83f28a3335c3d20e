/*
 * Checks work started with no one awaiting it: spawnDetached hands an escaped exception to
 * UncaughtErrorHook, whether it comes before or after the first suspension, and keeps a callable's
 * captures alive across a suspension. The fixture collects the hook's reports; the last test does
 * without the fixture, so it sees the default hook's debug line.
 */
#include "support/run_task.h"
#include "utils/debug_line.h"
#include "utils/microtask.h"
#include "utils/spawn_detached.h"
#include "utils/uncaught_error_hook.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <stdexcept>

using marvu::test::flushMicrotasks;

namespace {

class SpawnDetachedTest : public testing::Test {
protected:
    void SetUp() override
    {
        marvu::UncaughtErrorHook::set([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &exception) {
                reported.append(exception.what());
            }
        });
    }
    void TearDown() override { marvu::UncaughtErrorHook::set({}); }

    QStringList reported;
};

QCoro::Task<int> failAfterMicrotask()
{
    co_await marvu::awaitMicrotask();
    throw std::runtime_error("upload failed");
}

QCoro::Task<> failAtOnce()
{
    throw std::runtime_error("failed before suspending");
    // Unreachable, but its presence makes this function a coroutine; without it the throw would
    // leave the call itself and never reach spawnDetached.
    co_return;
}

}  // namespace

TEST_F(SpawnDetachedTest, EscapedErrorsReachTheHook)
{
    marvu::spawnDetached(failAtOnce());
    marvu::spawnDetached(failAfterMicrotask());
    // The second task still waits for its microtask, so just the immediate failure is reported so
    // far.
    EXPECT_EQ(reported, QStringList{"failed before suspending"});
    flushMicrotasks();
    EXPECT_EQ(reported, (QStringList{"failed before suspending", "upload failed"}));
}

TEST_F(SpawnDetachedTest, CallableKeepsItsCapturesAcrossSuspension)
{
    QString seen;
    auto owned = std::make_shared<QString>("captured text");
    marvu::spawnDetached([owned, &seen]() -> QCoro::Task<> {
        co_await marvu::awaitMicrotask();
        seen = *owned;
    });
    // Drops the test's own reference while the coroutine is suspended, so the text can survive
    // only through the closure's copy.
    owned.reset();
    flushMicrotasks();
    EXPECT_EQ(seen, "captured text");
    EXPECT_TRUE(reported.isEmpty());
}

TEST(UncaughtErrorHook, DefaultWritesADebugLine)
{
    QStringList lines;
    marvu::ScopedDebugLineCapture capture([&](const QString &line) { lines.append(line); });
    marvu::UncaughtErrorHook::report(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(lines, QStringList{"[UncaughtErrorHook] boom"});
}
