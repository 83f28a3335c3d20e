#pragma once

#include "models/server.h"
#include "services/stats_service.h"
#include "services/tunnel_probe.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

namespace marvu {

// The local proxy engine as the connect chain drives it: started and stopped under the chain's
// owner token, probed through, and read for its traffic counters.
class ProxyEngine {
public:
    using LogListener = std::function<void(const QStringList &lines)>;

    virtual ~ProxyEngine() = default;

    // True when the engine runs and accepts connections. Never throws.
    virtual QCoro::Task<bool> start(Server server, QStringList blocklistDomains, bool enhancedBlock, int ownerToken,
                                    bool smartRoute) = 0;
    // With a token only the owner's engine (or an engine without owner) stops; without, everything.
    virtual QCoro::Task<void> stop(std::optional<int> ownerToken = std::nullopt) = 0;
    // Where the host's tunnel program is.
    virtual QCoro::Task<QString> tun2socksPath() = 0;
    virtual QCoro::Task<ProbeResult> probeTunnelDetailed() = 0;
    virtual QCoro::Task<std::optional<qint64>> probeTunnel() = 0;
    // Reads the running engine's counters; none while it has no metrics port.
    virtual StatsService::Reader countersReader() = 0;
    virtual void setLogListener(LogListener listener) = 0;
};

}  // namespace marvu
