/*
 * Checks that a coroutine can await method calls one after the other and resumes with the response
 * that belongs to each.
 */
#include <embedding/method_channel.h>
#include <embedding/method_channel_client.h>

#include <QCoro/QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

namespace marvu {
namespace {

// Both parameters are references that the suspended coroutine goes on using, so the client and the
// list must outlive the task.
QCoro::Task<void> askTwice(const MethodChannelClient &client, QList<MethodResponse> &into)
{
    into.append(co_await client.call("first", qint32(1)));
    into.append(co_await client.call("second"));
}

TEST(MethodChannelClient, AwaitedCallsResumeWithTheirResponses)
{
    Messenger messenger;
    MethodChannel channel(messenger, "test/methods");
    channel.setMethodCallHandler([](const MethodCall &call, PendingResult result) {
        if (call.method == "first")
            result.success(call.arguments);
        else
            result.notImplemented();
    });
    MethodChannelClient client(messenger, "test/methods");

    QList<MethodResponse> responses;
    // The coroutine runs up to its first co_await and returns here. The list is still empty, as
    // the response needs the event loop.
    QCoro::Task<void> task = askTwice(client, responses);
    EXPECT_TRUE(responses.isEmpty());
    // Waits for a condition, not a fixed time, because the second call starts only after the first
    // has resumed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return responses.size() == 2; }, 2000));
    EXPECT_EQ(responses, (QList<MethodResponse>{MethodResponse::success(qint32(1)), MethodResponse::notImplemented()}));
}

}  // namespace
}  // namespace marvu
