/*
 * Wraps the host's VPN calls as coroutines over a method channel, and its events as text over an
 * event channel. Each call builds a short-lived client on the shared messenger, awaits the
 * response and turns it into a plain value. Both stops share one private routine, which sends the
 * call and then polls getStatus until the tunnel is down or the wait runs out. The messenger is
 * held by reference, so it must outlive this object.
 */
#include "services/vpn_channel_service.h"

#include "services/channel_answer.h"
#include "utils/sleep_for.h"

#include <embedding/event_channel_client.h>
#include <embedding/method_channel_client.h>

#include <QDeadlineTimer>

#include <stdexcept>

namespace marvu {

const QString VpnChannelService::methodChannelName = QStringLiteral("com.lanvex/vpn_channel");
const QString VpnChannelService::eventChannelName = QStringLiteral("com.lanvex/vpn_events");

VpnChannelService::VpnChannelService(Messenger &messenger) : m_messenger(messenger) {}

QCoro::Task<bool> VpnChannelService::startVpn(QStringList splitApps, QString splitMode, QString tun2socksPath,
                                              std::optional<QString> vpsIp)
{
    ChannelMap arguments;
    arguments.insert(QStringLiteral("tun2socksPath"), tun2socksPath);
    if (vpsIp)
        arguments.insert(QStringLiteral("vpsIp"), *vpsIp);
    arguments.insert(QStringLiteral("splitMode"), splitMode);
    ChannelList apps;
    for (const QString &app : splitApps)
        apps.emplace_back(app);
    arguments.insert(QStringLiteral("splitApps"), std::move(apps));
    const MethodChannelClient client(m_messenger, methodChannelName);
    const MethodResponse response = co_await client.call(QStringLiteral("startVpn"), std::move(arguments));
    const ChannelValue answer = answerOf(QStringLiteral("startVpn"), response);
    // A missing or non-boolean answer gives false; the first test guards the dereference.
    co_return answer.asBool() && *answer.asBool();
}

QCoro::Task<void> VpnChannelService::stopVpn()
{
    return stop(ChannelValue());
}

QCoro::Task<void> VpnChannelService::stopVpnForSwitch(QStringList backendUrls)
{
    ChannelList backends;
    for (const QString &url : backendUrls)
        backends.emplace_back(url);
    ChannelMap arguments;
    arguments.insert(QStringLiteral("switching"), true);
    arguments.insert(QStringLiteral("backends"), std::move(backends));
    // The map becomes the by-value parameter of stop, which that coroutine keeps in its own frame,
    // so the arguments outlive this function.
    return stop(std::move(arguments));
}

QCoro::Task<void> VpnChannelService::stop(ChannelValue arguments)
{
    {
        const MethodChannelClient client(m_messenger, methodChannelName);
        const MethodResponse response = co_await client.call(QStringLiteral("stopVpn"), std::move(arguments));
        // Called only for its check: the value is dropped, but a host error leaves here before any
        // waiting starts.
        answerOf(QStringLiteral("stopVpn"), response);
    }
    const QDeadlineTimer deadline(stopWait);
    // With 2000 ms and a 50 ms pause this makes about 40 status calls at most. Running out of time
    // is a normal return, so a finished stop does not prove that the tunnel is down.
    while (!deadline.hasExpired()) {
        QString status;
        try {
            status = co_await getStatus();
        } catch (...) {
            co_return;
        }
        // Any other text ends the wait, "unknown" included.
        if (status != QLatin1String("connected"))
            co_return;
        co_await sleepFor(statusPollInterval);
    }
}

QCoro::Task<QString> VpnChannelService::getStatus()
{
    const MethodChannelClient client(m_messenger, methodChannelName);
    const MethodResponse response = co_await client.call(QStringLiteral("getStatus"));
    const ChannelValue answer = answerOf(QStringLiteral("getStatus"), response);
    co_return answer.asText() ? *answer.asText() : QStringLiteral("unknown");
}

QCoro::Task<std::optional<QString>> VpnChannelService::getUplinkKey()
{
    const MethodChannelClient client(m_messenger, methodChannelName);
    const MethodResponse response = co_await client.call(QStringLiteral("getUplinkKey"));
    // Sorted out before answerOf, which would turn these two kinds into exceptions.
    if (response.kind() == MethodResponse::Kind::error || response.kind() == MethodResponse::Kind::notImplemented)
        co_return std::nullopt;
    const ChannelValue answer = answerOf(QStringLiteral("getUplinkKey"), response);
    co_return answer.asText() ? std::optional<QString>(*answer.asText()) : std::nullopt;
}

QCoro::Task<QString> VpnChannelService::getNativeLibDir()
{
    const MethodChannelClient client(m_messenger, methodChannelName);
    const MethodResponse response = co_await client.call(QStringLiteral("getNativeLibDir"));
    const ChannelValue answer = answerOf(QStringLiteral("getNativeLibDir"), response);
    // No fallback text here, unlike getStatus: a missing or non-text answer is an error.
    if (!answer.asText())
        throw std::runtime_error("Could not get nativeLibraryDir");
    co_return *answer.asText();
}

QCoro::Task<bool> VpnChannelService::openVpnSettings()
{
    const MethodChannelClient client(m_messenger, methodChannelName);
    const MethodResponse response = co_await client.call(QStringLiteral("openVpnSettings"));
    // Reads the response directly instead of through answerOf, so a host error or a missing
    // handler gives false and does not throw.
    co_return response.kind() == MethodResponse::Kind::success && response.value().asBool()
        && *response.value().asBool();
}

void VpnChannelService::listenEvents(std::function<void(const QString &event)> onEvent)
{
    // The callback moves into the handler, so whatever it captures must stay valid while events
    // can arrive. Events that are not text are dropped.
    EventChannelClient(m_messenger, eventChannelName).listen([onEvent = std::move(onEvent)](const ChannelValue &event) {
        if (event.asText())
            onEvent(*event.asText());
    });
}

void VpnChannelService::cancelEvents()
{
    EventChannelClient(m_messenger, eventChannelName).cancel();
}

}  // namespace marvu
