#pragma once

#include "models/server.h"
#include "services/node_choice.h"
#include "services/tcp_connect.h"
#include "utils/clock.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>

#include <chrono>
#include <memory>
#include <optional>

namespace marvu {

// Measures TCP connect times to nodes for display and for pickBest: six connects at a time, 2 s each,
// on the node's port (443 without one). Each result, a failure too, is reused for 30 s.
//
// Must be owned by a shared pointer: a measurement in flight keeps the service alive.
class LatencyProbeService : public std::enable_shared_from_this<LatencyProbeService> {
public:
    static constexpr int workerCount = 6;
    static constexpr std::chrono::milliseconds connectTimeout{2000};
    static constexpr std::chrono::seconds cacheFor{30};
    static constexpr quint16 defaultPort = 443;

    explicit LatencyProbeService(TcpConnectOperation connect = tcpConnect);

    // The latency of every node, measured or from the cache.
    QCoro::Task<LatencyMap> probeAll(QList<Server> nodes);
    // Forgets every cached result.
    void invalidate() { m_cache.clear(); }

private:
    struct Sample {
        std::optional<qint64> latencyMs;
        SysMicros at;
    };
    struct Run;

    QCoro::Task<void> work(std::shared_ptr<Run> run);
    QCoro::Task<std::optional<qint64>> probe(Server node);

    TcpConnectOperation m_connect;
    QHash<QString, Sample> m_cache;
};

}  // namespace marvu
