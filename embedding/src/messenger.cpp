/*
 * Routes calls and events through tables keyed by channel name. A method call runs its handler at
 * once, and the answer comes back through a PendingResult that posts the callback to the
 * main-thread queue. Listening stores the listener with a fresh generation number and gives the
 * host a sink carrying the same number, which is compared when a posted event is delivered.
 */
#include "embedding/messenger.h"

#include "embedding/main_thread_queue.h"

namespace marvu {

Messenger::Messenger() : m_mainThread(MainThreadQueue::create()) {}

Messenger::~Messenger()
{
    m_mainThread->close();
}

void Messenger::setMethodCallHandler(const QString &channel, MethodCallHandler handler)
{
    if (handler)
        m_methodHandlers.insert(channel, std::move(handler));
    else
        m_methodHandlers.remove(channel);
}

void Messenger::setStreamHandler(const QString &channel, StreamHandler handler)
{
    m_streamHandlers.insert(channel, std::move(handler));
}

void Messenger::clearStreamHandler(const QString &channel)
{
    m_streamHandlers.remove(channel);
}

void Messenger::invokeMethod(const QString &channel, MethodCall call, ResponseCallback callback)
{
    // Held weakly, so an unanswered result does not keep the queue alive; once the queue is gone,
    // an answer is dropped.
    std::weak_ptr<MainThreadQueue> queue = m_mainThread;
    // The callback moves into the posted function, so that it is destroyed on the main thread.
    PendingResult result([queue, callback = std::move(callback)](MethodResponse response) mutable {
        if (const std::shared_ptr<MainThreadQueue> mainThread = queue.lock())
            mainThread->post([callback = std::move(callback), response = std::move(response)] { callback(response); });
    });
    // A copy, so that a handler may replace or remove itself while it runs.
    const MethodCallHandler handler = m_methodHandlers.value(channel);
    if (!handler) {
        result.notImplemented();
        return;
    }
    handler(call, std::move(result));
}

void Messenger::listen(const QString &channel, const ChannelValue &arguments, EventCallback onEvent)
{
    const quint64 generation = m_nextListenGeneration++;
    // Stored before onListen runs, so that a cancel made inside onListen finds this listener and
    // removes it.
    m_listeners.insert(channel, Listener{std::move(onEvent), generation});
    const StreamHandler handler = m_streamHandlers.value(channel);
    if (handler.onListen)
        handler.onListen(arguments, makeSink(channel, generation));
}

void Messenger::cancel(const QString &channel, const ChannelValue &arguments)
{
    // Removed first, so events still queued, or sent from onCancel, reach nobody. onCancel runs
    // even if there was no listener.
    m_listeners.remove(channel);
    const StreamHandler handler = m_streamHandlers.value(channel);
    if (handler.onCancel)
        handler.onCancel(arguments);
}

EventSink Messenger::makeSink(const QString &channel, quint64 generation)
{
    std::weak_ptr<MainThreadQueue> queue = m_mainThread;
    return EventSink([this, queue, channel, generation](const ChannelValue &event) {
        // The queue is closed before the messenger goes, so `this` is alive whenever a posted
        // delivery runs.
        if (const std::shared_ptr<MainThreadQueue> mainThread = queue.lock())
            mainThread->post([this, channel, generation, event] { deliverEvent(channel, generation, event); });
    });
}

void Messenger::deliverEvent(const QString &channel, quint64 generation, const ChannelValue &event)
{
    const auto listener = m_listeners.constFind(channel);
    // If a channel is listened to as generation 1 and again as 2, an event queued by the first
    // sink finds 2 stored and is dropped.
    if (listener == m_listeners.constEnd() || listener->generation != generation)
        return;
    // A copy, because the callback may cancel or listen again, which would destroy the stored
    // function while it runs.
    const EventCallback onEvent = listener->onEvent;
    onEvent(event);
}

}  // namespace marvu
