#pragma once

#include "embedding/channel_value.h"
#include "embedding/messenger.h"
#include "embedding/method_response.h"

#include <QString>

#include <coroutine>
#include <memory>
#include <optional>

namespace marvu {

// The application module's end of a named method channel.
class MethodChannelClient {
public:
    class Call;

    MethodChannelClient(Messenger &messenger, QString name);

    const QString &name() const { return m_name; }

    // `callback` hears exactly one response, on the main thread, after this returns.
    void invokeMethod(const QString &method, ChannelValue arguments, Messenger::ResponseCallback callback) const;
    // The same as an awaitable for coroutines: `MethodResponse response = co_await client.call(...)`.
    Call call(const QString &method, ChannelValue arguments = {}) const;

private:
    Messenger &m_messenger;
    QString m_name;
};

// One awaited method call. The call is sent when the coroutine suspends on it; a coroutine that is
// destroyed while it waits is never resumed.
class MethodChannelClient::Call {
public:
    Call(const MethodChannelClient &client, QString method, ChannelValue arguments);
    ~Call();
    Call(Call &&other) noexcept = default;
    Call &operator=(Call &&) = delete;
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> waiter);
    MethodResponse await_resume();

private:
    struct State {
        std::coroutine_handle<> waiter;
        std::optional<MethodResponse> response;
    };

    const MethodChannelClient &m_client;
    QString m_method;
    ChannelValue m_arguments;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace marvu
