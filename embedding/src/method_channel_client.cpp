/*
 * Sends method calls over one named channel, either with a response callback or as a Call that a
 * coroutine awaits. Awaiting a Call stores the waiter in shared state and then sends the
 * arguments; the response callback fills that state and resumes the coroutine, which reads the
 * response through await_resume().
 */
#include "embedding/method_channel_client.h"

namespace marvu {

MethodChannelClient::MethodChannelClient(Messenger &messenger, QString name)
    : m_messenger(messenger), m_name(std::move(name))
{
}

void MethodChannelClient::invokeMethod(const QString &method, ChannelValue arguments,
                                       Messenger::ResponseCallback callback) const
{
    m_messenger.invokeMethod(m_name, MethodCall{method, std::move(arguments)}, std::move(callback));
}

MethodChannelClient::Call MethodChannelClient::call(const QString &method, ChannelValue arguments) const
{
    return Call(*this, method, std::move(arguments));
}

MethodChannelClient::Call::Call(const MethodChannelClient &client, QString method, ChannelValue arguments)
    : m_client(client), m_method(std::move(method)), m_arguments(std::move(arguments))
{
}

// A coroutine destroyed while suspended takes its Call with it. Clearing the waiter keeps a late
// response from resuming a dead frame.
MethodChannelClient::Call::~Call()
{
    if (m_state)
        m_state->waiter = {};
}

void MethodChannelClient::Call::await_suspend(std::coroutine_handle<> waiter)
{
    m_state->waiter = waiter;
    // Responses always come later on the main thread, so the coroutine is suspended by then.
    m_client.invokeMethod(m_method, std::move(m_arguments), [state = m_state](const MethodResponse &response) {
        state->response = response;
        // Emptied before resuming, because the resumed coroutine may destroy this Call.
        if (std::coroutine_handle<> waiter = std::exchange(state->waiter, {}))
            waiter.resume();
    });
}

MethodResponse MethodChannelClient::Call::await_resume()
{
    return *m_state->response;
}

}  // namespace marvu
