/*
 * Measures the TCP connect time to a list of servers with a limited number of probes at once.
 * probeAll() starts up to workerCount workers on one shared Run; each takes the node at the
 * cursor, awaits its probe and stores the latency under the node's id, until the list is used up.
 * Samples stay in m_cache, so a later call within cacheFor gets them without connecting.
 */
#include "services/latency_probe_service.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace marvu {

struct LatencyProbeService::Run {
    QList<Server> nodes;
    qsizetype cursor = 0;
    LatencyMap results;
};

LatencyProbeService::LatencyProbeService(TcpConnectOperation connect) : m_connect(std::move(connect)) {}

QCoro::Task<LatencyMap> LatencyProbeService::probeAll(QList<Server> nodes)
{
    const std::shared_ptr<LatencyProbeService> self = shared_from_this();
    const auto run = std::make_shared<Run>();
    run->nodes = std::move(nodes);
    std::vector<QCoro::Task<void>> workers;
    const qsizetype count = std::min<qsizetype>(run->nodes.size(), workerCount);
    for (qsizetype i = 0; i < count; ++i)
        workers.push_back(self->work(run));
    // QCoro tasks start when called, so the workers already run side by side and awaiting them in
    // turn only collects their ends.
    for (QCoro::Task<void> &worker : workers)
        co_await std::move(worker);
    co_return run->results;
}

QCoro::Task<void> LatencyProbeService::work(std::shared_ptr<Run> run)
{
    // Taking the next node and moving the cursor happen without an await in between.
    while (run->cursor < run->nodes.size()) {
        const Server node = run->nodes.at(run->cursor++);
        const std::optional<qint64> latency = co_await probe(node);
        run->results.insert(node.id, latency);
    }
}

QCoro::Task<std::optional<qint64>> LatencyProbeService::probe(Server node)
{
    const auto cached = m_cache.constFind(node.id);
    if (cached != m_cache.constEnd() && Clock::current().now() - cached->at < cacheFor)
        co_return cached->latencyMs;
    std::optional<qint64> latency;
    if (node.ip && !node.ip->isEmpty()) {
        const quint16 port = node.port ? quint16(*node.port) : defaultPort;
        QElapsedTimer stopwatch;
        stopwatch.start();
        bool connected = false;
        try {
            connected = co_await m_connect(QHostAddress(*node.ip), port, connectTimeout);
        } catch (...) {
            connected = false;
        }
        if (connected)
            latency = stopwatch.elapsed();
    }
    // A failed connect or a missing address is kept too, as an empty latency, so that node is not
    // tried again within cacheFor.
    m_cache.insert(node.id, Sample{latency, Clock::current().now()});
    co_return latency;
}

}  // namespace marvu
