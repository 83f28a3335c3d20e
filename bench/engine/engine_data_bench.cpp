// The connection engine's data side: reading, grouping and choosing over 5,000 nodes, and measuring
// the latency of 200 loopback ports with six workers against the floor of 200 connects in six
// parallel lanes (the time of 200 connects one after another, divided by 6).
#include "fixtures/fake_backend/node_list_samples.h"
#include "services/latency_probe_service.h"
#include "services/node_choice.h"
#include "services/tcp_connect.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace marvu;
using namespace marvu::fake;
using namespace std::chrono_literals;

namespace {

constexpr int NodeCount = 5000;
constexpr int PortCount = 200;

// The same text on each call, as all fields follow from the index: 500 nodes in each of ten
// countries, ports 1000 to 5999, health in turn, a blocked mark on each seventh node and a score
// set here on each fourth.
QByteArray nodeListText()
{
    static const char *codes[] = {"jp", "us", "sg", "de", "gb", "kr", "hk", "fr", "nl", "ca"};
    static const char *healths[] = {"green", "yellow", "red"};
    Json nodes = Json::array();
    for (int i = 0; i < NodeCount; ++i) {
        Json node = sampleNode(QStringLiteral("n%1").arg(i), QString::fromLatin1(codes[i % 10]),
                               QStringLiteral("Country %1").arg(i % 10), quint16(1000 + i % 50000));
        node["health"] = healths[i % 3];
        node["likelyBlocked"] = i % 7 == 0;
        if (i % 4 == 0)
            node["recommendScore"] = double(i % 100);
        nodes.push_back(std::move(node));
    }
    return nodeListBody(nodes);
}

void BM_ParseGroupPick(benchmark::State &state)
{
    const QByteArray text = nodeListText();
    LatencyMap latencies;
    // Gives 1,667 nodes a latency from 0 to 499 ms, n1503 for instance 3 ms. These are the same
    // nodes that nodeListText marks green, as both go by multiples of three.
    for (int i = 0; i < NodeCount; i += 3)
        latencies.insert(QStringLiteral("n%1").arg(i), i % 500);
    for (auto _ : state) {
        // Parsing the text is part of the timed work; building it and the latencies is not.
        const QList<Server> servers = Server::listFromJson(parseJson(text, QStringLiteral("nodes"))["nodes"]);
        const QList<CountryGroup> groups = groupByCountry(servers);
        const std::optional<Server> best = pickBest(servers, latencies);
        benchmark::DoNotOptimize(groups.size());
        // Reads the choice without a check, so the sample list has to yield a node from pickBest.
        benchmark::DoNotOptimize(best->id);
    }
    state.counters["nodes"] = NodeCount;
}
BENCHMARK(BM_ParseGroupPick)->Unit(benchmark::kMillisecond);

// Holds the open ports and the nodes that point at them, in the same order. The ports stay open as
// long as the servers live.
struct Listeners {
    std::vector<std::unique_ptr<QTcpServer>> servers;
    QList<Server> nodes;

    Listeners()
    {
        for (int i = 0; i < PortCount; ++i) {
            auto server = std::make_unique<QTcpServer>();
            // No port is given, so the system picks a free one, which serverPort reports below.
            if (!server->listen(QHostAddress::LocalHost))
                throw std::runtime_error("cannot listen on loopback");
            // Accepted connections are dropped at once, so the backlog never fills over the rounds.
            QTcpServer *listener = server.get();
            // Captures the plain pointer because the unique_ptr moves into the vector below; the
            // server itself stays at the same address.
            QObject::connect(listener, &QTcpServer::newConnection, listener, [listener] {
                // One signal can stand for several waiting connections, hence the loop.
                while (listener->hasPendingConnections())
                    delete listener->nextPendingConnection();
            });
            Server node;
            node.id = QStringLiteral("p%1").arg(i);
            node.ip = QStringLiteral("127.0.0.1");
            node.port = server->serverPort();
            nodes.append(node);
            servers.push_back(std::move(server));
        }
    }
};

Listeners &listeners()
{
    // Built on the first call, which comes after main has created the QCoreApplication, and then
    // shared by the probe and the floor so that both connect to the same ports.
    static Listeners shared;
    return shared;
}

double probeAllMs()
{
    // A new service for each round, created before the clock starts.
    const auto prober = std::make_shared<LatencyProbeService>();
    QElapsedTimer timer;
    timer.start();
    const LatencyMap latencies = test::runTask(prober->probeAll(listeners().nodes), 60s);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    // A round that missed a port did less work, so it fails instead of giving a time.
    if (latencies.size() != PortCount)
        throw std::runtime_error("not every port was measured");
    return elapsed;
}

// Each connect finishes before the next begins. The list is taken by reference and must outlive
// the coroutine; the shared listeners' list does.
QCoro::Task<void> connectAll(const QList<Server> &nodes)
{
    for (const Server &node : nodes)
        co_await tcpConnect(QHostAddress(*node.ip), quint16(*node.port), LatencyProbeService::connectTimeout);
}

double floorMs()
{
    QElapsedTimer timer;
    timer.start();
    test::runTask(connectAll(listeners().nodes), 60s);
    // The time in sequence shared out over the workers: 60 ms for the 200 connects with six
    // workers gives a floor of 10 ms.
    return double(timer.nsecsElapsed()) / 1e6 / LatencyProbeService::workerCount;
}

void BM_ProbeAll200LoopbackPorts(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(probeAllMs() / 1000);
}
BENCHMARK(BM_ProbeAll200LoopbackPorts)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Floor200ConnectsOverSix(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(floorMs() / 1000);
}
BENCHMARK(BM_Floor200ConnectsOverSix)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Has to exist before the benchmarks run, since the sockets and tasks need its event handling.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    constexpr int Rounds = 20;
    double probe = 0;
    double floor = 0;
    // Probe and floor take turns, so a change in the machine's load during the run touches both.
    for (int i = 0; i < Rounds; ++i) {
        probe += probeAllMs();
        floor += floorMs();
    }
    // The ratio of the sums equals the ratio of the means, as both cover the same rounds: 240 ms
    // and 200 ms in total print as 12.00, 10.00 and 1.20.
    std::printf("probeAll of %d loopback ports: %.2f ms; floor (%d connects / %d): %.2f ms; ratio %.2f\n", PortCount,
                probe / Rounds, PortCount, LatencyProbeService::workerCount, floor / Rounds, probe / floor);
    return 0;
}
