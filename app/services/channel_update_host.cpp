/*
 * Turns update requests into method calls on the host channel. Each public method packs its
 * arguments and waits in call(), which uses a client made for that one call and lets a failed
 * answer surface as an exception. Launching the installer also brackets the call with log entries,
 * because the host may end the process soon afterwards.
 */
#include "services/channel_update_host.h"

#include "services/channel_answer.h"
#include "services/logger_service.h"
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
    // Once the installer runs the host ends the process at once, without the module's shut-down:
    // the log reaches the disk first, so the next start keeps it as the previous session's.
    LoggerService &log = LoggerService::instance();
    log.i(QStringLiteral("update"), QStringLiteral("handing over to the installer"));
    log.flushNow();
    try {
        co_await call(method, std::move(arguments));
    } catch (const std::exception &error) {
        log.w(QStringLiteral("update"), QStringLiteral("the installer did not start: ") + QString::fromUtf8(error.what()));
        // The catch only adds a log entry; the rethrow lets the caller learn that the launch
        // failed.
        throw;
    }
    log.i(QStringLiteral("update"), QStringLiteral("the installer started; the host ends this session"));
    // Flushed again, because the process may end before the line above would otherwise reach the
    // disk.
    log.flushNow();
}

QCoro::Task<void> ChannelUpdateHost::call(QString method, ChannelValue arguments)
{
    // Tested at each call, so the object can be built without a messenger and the null pointer is
    // not dereferenced below.
    if (!m_messenger)
        throw std::runtime_error(("no host channel for " + method).toStdString());
    const MethodChannelClient client(*m_messenger, VpnChannelService::methodChannelName);
    // The answer's value is dropped; answerOf() is needed for its exceptions, without which a host
    // error would look like success.
    answerOf(method, co_await client.call(method, std::move(arguments)));
}

}  // namespace marvu
