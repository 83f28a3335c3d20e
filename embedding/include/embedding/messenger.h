#pragma once

#include "embedding/channel_value.h"
#include "embedding/event_sink.h"
#include "embedding/method_call.h"
#include "embedding/method_response.h"
#include "embedding/pending_result.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace marvu {

class MainThreadQueue;

// Routes method calls and events between the host's channels and the application module's clients,
// by channel name, inside one process; values cross as they are, with no byte format in between.
// The messenger lives on the main thread and all of its operations are called there. Handlers run
// inside the call that reaches them; answers and events reach the application on the main thread,
// always later than the call that produced them.
class Messenger {
public:
    using MethodCallHandler = std::function<void(const MethodCall &call, PendingResult result)>;
    using ResponseCallback = std::function<void(const MethodResponse &response)>;
    using EventCallback = std::function<void(const ChannelValue &event)>;

    struct StreamHandler {
        std::function<void(const ChannelValue &arguments, EventSink sink)> onListen;
        std::function<void(const ChannelValue &arguments)> onCancel;
    };

    Messenger();
    ~Messenger();
    Messenger(const Messenger &) = delete;
    Messenger &operator=(const Messenger &) = delete;

    // Host side. An empty handler removes the channel's handler. A call on a channel without a handler
    // is answered not implemented.
    void setMethodCallHandler(const QString &channel, MethodCallHandler handler);
    void setStreamHandler(const QString &channel, StreamHandler handler);
    void clearStreamHandler(const QString &channel);

    // Application side. `callback` hears exactly one response.
    void invokeMethod(const QString &channel, MethodCall call, ResponseCallback callback);
    // Makes onEvent the channel's one listener (replacing an earlier one) and asks the host's stream
    // handler, if any, to start sending.
    void listen(const QString &channel, const ChannelValue &arguments, EventCallback onEvent);
    void cancel(const QString &channel, const ChannelValue &arguments);

private:
    struct Listener {
        EventCallback onEvent;
        quint64 generation = 0;
    };

    EventSink makeSink(const QString &channel, quint64 generation);
    void deliverEvent(const QString &channel, quint64 generation, const ChannelValue &event);

    std::shared_ptr<MainThreadQueue> m_mainThread;
    QHash<QString, MethodCallHandler> m_methodHandlers;
    QHash<QString, StreamHandler> m_streamHandlers;
    QHash<QString, Listener> m_listeners;
    quint64 m_nextListenGeneration = 1;
};

}  // namespace marvu
