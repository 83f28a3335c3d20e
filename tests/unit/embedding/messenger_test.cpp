/*
 * Runs method calls and events through a real messenger and the Qt event loop, with the handler
 * side and the client side in one process. A call reaches its handler inside invokeMethod, but the
 * response comes back later through the event loop, so the tests settle before they look at it.
 * The call tests cover how a call can end: answered, answered twice, dropped, answered from a
 * thread, or left without a handler. The event tests add a stream handler that keeps each sink it
 * is given, so that old and new sinks can be used after a cancel or a second listen.
 */
#include <embedding/event_channel.h>
#include <embedding/event_channel_client.h>
#include <embedding/messenger.h>
#include <embedding/method_channel.h>
#include <embedding/method_channel_client.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace marvu {
namespace {

const QString kChannel = QStringLiteral("test/methods");
const QString kEvents = QStringLiteral("test/events");

// Every response a call produced, and whether each came on the main thread.
struct Responses {
    // Comparing the whole list, not just its last entry, is what catches a response that arrives
    // twice.
    QList<MethodResponse> received;
    bool allOnMainThread = true;

    Messenger::ResponseCallback callback()
    {
        // The callback keeps a pointer to this object, so a Responses must stay alive and in place
        // until the calls that use it have been answered.
        return [this](const MethodResponse &response) {
            // Once one response arrives on another thread the flag stays false, whatever comes
            // later.
            allOnMainThread = allOnMainThread && QThread::currentThread() == qApp->thread();
            received.append(response);
        };
    }
};

class MessengerTest : public testing::Test {
protected:
    // Runs the event loop long enough for everything already posted to arrive.
    static void settle() { QTest::qWait(20); }

    // The channel and the client are built from the messenger, so it has to be declared first.
    // Members are destroyed in reverse order, which also lets it outlive both.
    Messenger messenger;
    MethodChannel channel{messenger, kChannel};
    MethodChannelClient client{messenger, kChannel};
};

TEST_F(MessengerTest, CallWithoutHandlerIsNotImplemented)
{
    Responses responses;
    client.invokeMethod("anything", {}, responses.callback());
    settle();
    EXPECT_EQ(responses.received, QList<MethodResponse>{MethodResponse::notImplemented()});
}

TEST_F(MessengerTest, AnswerAtOnceArrivesLaterAndOnce)
{
    channel.setMethodCallHandler([](const MethodCall &call, PendingResult result) {
        result.success(call.arguments);
        // The first answer settles the call. This one must be ignored, or the list below would
        // hold two responses.
        result.error("LATE", "a second answer");
    });
    Responses responses;
    client.invokeMethod("echo", ChannelMap{{"k", qint32(3)}}, responses.callback());
    EXPECT_TRUE(responses.received.isEmpty()) << "answered inside the call";
    settle();
    EXPECT_EQ(responses.received, QList<MethodResponse>{MethodResponse::success(ChannelMap{{"k", qint32(3)}})});
}

TEST_F(MessengerTest, DroppedResultIsReleasedOnce)
{
    // The unnamed result is destroyed when the handler returns. That destruction has to answer the
    // call with released, so that the caller is not left waiting.
    channel.setMethodCallHandler([](const MethodCall &, PendingResult) {});
    Responses responses;
    client.invokeMethod("ignored", {}, responses.callback());
    settle();
    EXPECT_EQ(responses.received, QList<MethodResponse>{MethodResponse::released()});
}

TEST_F(MessengerTest, AnswerFromWorkerThreadArrivesOnMainThread)
{
    // The optional lets the handler start the thread while the test body keeps hold of it for
    // joining.
    std::optional<std::thread> worker;
    channel.setMethodCallHandler([&worker](const MethodCall &, PendingResult result) {
        // The result is moved into the thread, so it outlives the handler's return. The lambda is
        // mutable because its captures would otherwise be const.
        worker.emplace([result = std::move(result)]() mutable { result.error("E", "from a worker"); });
    });
    Responses responses;
    client.invokeMethod("slow", {}, responses.callback());
    // Dereferencing worker relies on the handler having run before invokeMethod returned. After
    // the join the answer has been given, and settle only has to deliver it.
    worker->join();
    settle();
    EXPECT_EQ(responses.received, QList<MethodResponse>{MethodResponse::error("E", "from a worker")});
    EXPECT_TRUE(responses.allOnMainThread);
}

TEST_F(MessengerTest, RemovedHandlerAnswersNotImplemented)
{
    channel.setMethodCallHandler([](const MethodCall &, PendingResult result) { result.success(true); });
    channel.clearMethodCallHandler();
    Responses responses;
    client.invokeMethod("m", {}, responses.callback());
    settle();
    EXPECT_EQ(responses.received, QList<MethodResponse>{MethodResponse::notImplemented()});
}

TEST(MessengerLifetime, NothingArrivesAfterTheMessengerIsGone)
{
    // Declared outside the block so that the result outlives the messenger that issued it.
    std::optional<PendingResult> kept;
    Responses responses;
    {
        Messenger messenger;
        MethodChannel channel(messenger, kChannel);
        channel.setMethodCallHandler([&kept](const MethodCall &, PendingResult result) { kept = std::move(result); });
        MethodChannelClient(messenger, kChannel).invokeMethod("m", {}, responses.callback());
        // This call moves a new result over the kept one, which gives up m without an answer while
        // the messenger still lives. No event loop runs before the block ends, so nothing may be
        // delivered for m either.
        MethodChannelClient(messenger, kChannel).invokeMethod("m2", {}, responses.callback());
    }
    // Answering after the messenger has been destroyed must be harmless and must not reach the
    // callback.
    kept->success(true);
    QTest::qWait(20);
    EXPECT_TRUE(responses.received.isEmpty());
}

// Adds an event channel whose handler stores each sink and counts cancels, which lets a test send
// through a sink at a moment of its choosing.
class EventTest : public MessengerTest {
protected:
    EventTest()
    {
        events.setStreamHandler({
            [this](const ChannelValue &, EventSink sink) { sinks.append(std::move(sink)); },
            [this](const ChannelValue &) { ++cancels; },
        });
    }

    Messenger::EventCallback recordInto(QStringList &into)
    {
        // Events that are not text are recorded as "?", so an unexpected one shows up in the
        // comparison instead of dereferencing null. The list is held by reference and must outlive
        // the listening.
        return [&into](const ChannelValue &event) { into.append(event.asText() ? *event.asText() : "?"); };
    }

    EventChannel events{messenger, kEvents};
    EventChannelClient listener{messenger, kEvents};
    QList<EventSink> sinks;
    int cancels = 0;
};

TEST_F(EventTest, EventsFromAnyThreadReachTheListenerOnMainThread)
{
    QStringList heard;
    bool onMainThread = true;
    listener.listen([&](const ChannelValue &event) {
        onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
        heard.append(*event.asText());
    });
    // An assertion that stops the test, because first() on an empty list is not allowed.
    ASSERT_EQ(sinks.size(), 1);
    // The thread works on its own copy of the sink. Joining before settle means both events have
    // been sent by the time the loop runs, and their order must survive the change of thread.
    std::thread([sink = sinks.first()] { sink.success("one"); sink.success("two"); }).join();
    settle();
    EXPECT_EQ(heard, (QStringList{"one", "two"}));
    EXPECT_TRUE(onMainThread);
}

TEST_F(EventTest, EventsAfterCancelAreDroppedAndNotKept)
{
    QStringList heard;
    listener.listen(recordInto(heard));
    listener.cancel();
    // The cancel handler has run by the time cancel returns, with no settling in between.
    EXPECT_EQ(cancels, 1);
    sinks.first().success("while nobody listens");
    settle();
    // Listening again with the same list would reveal an event that had been held back for the
    // next listener.
    listener.listen(recordInto(heard));
    settle();
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(EventTest, NewListenReplacesTheOldSink)
{
    QStringList first;
    QStringList second;
    listener.listen(recordInto(first));
    listener.listen(recordInto(second));
    ASSERT_EQ(sinks.size(), 2);
    // sinks[0] belongs to the first listen. Its event must reach neither list: not the replaced
    // callback, and not the new one through the shared channel name.
    sinks[0].success("old");
    sinks[1].success("new");
    settle();
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second, QStringList{"new"});
}

}  // namespace
}  // namespace marvu
