/*
 * Joins one XrayService and one TunnelProbe behind the ProxyEngine interface, forwarding each call
 * to one of them and keeping no session state itself.
 */
#include "services/xray_proxy_engine.h"

#include "services/xray_metrics_client.h"

namespace marvu {
namespace {

// A plain function, not a capturing lambda: the read may outlive the reader that started it.
QCoro::Task<std::optional<XrayTraffic>> readCounters(XrayService *xray)
{
    // Looked up per read because a restart may change the port. The shared pointer stays in the
    // coroutine frame, so a stop during the read closes the client without destroying it.
    const std::shared_ptr<XrayMetricsClient> client = xray->metricsClient();
    if (!client)
        co_return std::nullopt;
    co_return co_await client->read();
}

}  // namespace

XrayProxyEngine::XrayProxyEngine(VpnChannelService &channel, TunnelProbe probe, XrayService::Options options)
    : m_xray(std::make_unique<XrayService>(channel, std::move(options))), m_probe(std::move(probe))
{
}

QCoro::Task<bool> XrayProxyEngine::start(Server server, QStringList blocklistDomains, bool enhancedBlock,
                                         int ownerToken, bool smartRoute)
{
    return m_xray->start(std::move(server), std::move(blocklistDomains), enhancedBlock, ownerToken, smartRoute);
}

QCoro::Task<void> XrayProxyEngine::stop(std::optional<int> ownerToken)
{
    return m_xray->stop(ownerToken);
}

QCoro::Task<QString> XrayProxyEngine::tun2socksPath()
{
    return m_xray->extractTun2socks();
}

QCoro::Task<ProbeResult> XrayProxyEngine::probeTunnelDetailed()
{
    return m_probe.probeTunnelDetailed();
}

QCoro::Task<std::optional<qint64>> XrayProxyEngine::probeTunnel()
{
    return m_probe.probeTunnel();
}

StatsService::Reader XrayProxyEngine::countersReader()
{
    // The reader borrows the service, so it may be called only while this engine object exists.
    XrayService *xray = m_xray.get();
    return [xray] { return readCounters(xray); };
}

void XrayProxyEngine::setLogListener(LogListener listener)
{
    // A full stop of a current engine clears this listener; set it again before the next session.
    m_xray->onLogLines = std::move(listener);
}

}  // namespace marvu
