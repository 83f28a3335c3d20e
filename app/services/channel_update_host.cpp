#include "services/channel_update_host.h"

#include "services/channel_answer.h"
#include "services/vpn_channel_service.h"

#include <embedding/method_channel_client.h>

#include <stdexcept>

namespace marvu {

ChannelUpdateHost::ChannelUpdateHost(Messenger *messenger) : m_messenger(messenger) {}

QCoro::Task<void> ChannelUpdateHost::addUpdateBypassRoutes(QStringList mirrors)
{
    ChannelList urls;
    for (const QString &mirror : mirrors)
        urls.emplace_back(mirror);
    ChannelMap arguments;
    arguments.insert(QStringLiteral("mirrors"), std::move(urls));
    const QString method = QStringLiteral("addUpdateBypassRoutes");
    co_await call(method, std::move(arguments));
}

QCoro::Task<void> ChannelUpdateHost::removeUpdateBypassRoutes()
{
    const QString method = QStringLiteral("removeUpdateBypassRoutes");
    co_await call(method, ChannelValue());
}

QCoro::Task<void> ChannelUpdateHost::launchUpdater(QString zipPath, QString expectedSha256)
{
    ChannelMap arguments;
    arguments.insert(QStringLiteral("zipPath"), zipPath);
    arguments.insert(QStringLiteral("expectedSha256"), expectedSha256);
    const QString method = QStringLiteral("launchUpdater");
    co_await call(method, std::move(arguments));
}

QCoro::Task<void> ChannelUpdateHost::call(QString method, ChannelValue arguments)
{
    if (!m_messenger)
        throw std::runtime_error(("no host channel for " + method).toStdString());
    const MethodChannelClient client(*m_messenger, VpnChannelService::methodChannelName);
    answerOf(method, co_await client.call(method, std::move(arguments)));
}

}  // namespace marvu
