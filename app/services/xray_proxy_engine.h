#pragma once

#include "services/proxy_engine.h"
#include "services/tunnel_probe.h"
#include "services/xray_service.h"

#include <memory>

namespace marvu {

// The proxy engine of the product: the xray process owner and the probe through its HTTP inbound.
// Destroying it kills a running engine at once.
class XrayProxyEngine final : public ProxyEngine {
public:
    XrayProxyEngine(VpnChannelService &channel, TunnelProbe probe, XrayService::Options options = {});

    QCoro::Task<bool> start(Server server, QStringList blocklistDomains, bool enhancedBlock, int ownerToken,
                            bool smartRoute) override;
    QCoro::Task<void> stop(std::optional<int> ownerToken) override;
    QCoro::Task<QString> tun2socksPath() override;
    QCoro::Task<ProbeResult> probeTunnelDetailed() override;
    QCoro::Task<std::optional<qint64>> probeTunnel() override;
    StatsService::Reader countersReader() override;
    void setLogListener(LogListener listener) override;

    XrayService &xray() { return *m_xray; }

private:
    std::unique_ptr<XrayService> m_xray;
    TunnelProbe m_probe;
};

}  // namespace marvu
