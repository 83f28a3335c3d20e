/*
 * Runs the latency, TCP connect and IPv6 probes against real loopback sockets, with no fake
 * network layer. The expected results depend on whether a port is listening or refusing when the
 * probe reaches it, so listeners must stay alive until their probe is done.
 */
#include "fixtures/fake_backend/closed_port.h"
#include "services/ipv6_probe_service.h"
#include "services/latency_probe_service.h"
#include "services/tcp_connect.h"
#include "support/run_task.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// The id matters beyond labelling: the probe results are looked up by it.
Server node(QString id, QString ip, quint16 port)
{
    Server server;
    server.id = std::move(id);
    server.ip = std::move(ip);
    server.port = port;
    return server;
}

TEST(LoopbackProbes, LatencyOfListeningAndRefusingPortsAndTheCache)
{
    // Held by pointer because a QTcpServer can be neither copied nor moved, and each must go on
    // listening after its loop turn ends.
    std::vector<std::unique_ptr<QTcpServer>> listeners;
    QList<Server> nodes;
    for (int i = 0; i < 8; ++i) {
        auto listener = std::make_unique<QTcpServer>();
        // Without a port argument the system picks a free one, so serverPort() is meaningful only
        // after this succeeds.
        ASSERT_TRUE(listener->listen(QHostAddress::LocalHost));
        nodes.append(node(QStringLiteral("up%1").arg(i), QStringLiteral("127.0.0.1"), listener->serverPort()));
        listeners.push_back(std::move(listener));
    }
    const ClosedPort closed;
    nodes.append(node("down", QStringLiteral("127.0.0.1"), closed.port()));

    const auto prober = std::make_shared<LatencyProbeService>();
    const LatencyMap latencies = runTask(prober->probeAll(nodes));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(latencies.value(QStringLiteral("up%1").arg(i)).has_value()) << i;
    EXPECT_FALSE(latencies.value("down").has_value());

    // The listeners are gone, yet the cached answers stand for 30 s.
    listeners.clear();
    const LatencyMap again = runTask(prober->probeAll(nodes));
    EXPECT_TRUE(again.value("up0").has_value());
    // Dropping the cache forces a new probe of the same nodes, which now finds the ports closed.
    prober->invalidate();
    EXPECT_FALSE(runTask(prober->probeAll(nodes)).value("up0").has_value());
}

// A refusal is an answer: the connect ends with it rather than waiting out its time-out (an hour here,
// far beyond what the run waits).
TEST(LoopbackProbes, ARefusedConnectEndsAtTheRefusalNotAtItsTimeOut)
{
    const ClosedPort closed;
    EXPECT_FALSE(runTask(tcpConnect(QHostAddress(QHostAddress::LocalHost), closed.port(), 1h), 30s));

    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    // The same one-hour time-out with a listening port gives true, so the false above comes from
    // the refusal.
    EXPECT_TRUE(runTask(tcpConnect(QHostAddress(QHostAddress::LocalHost), listener.serverPort(), 1h), 30s));
}

TEST(LoopbackProbes, Ipv6ProbeReachesALoopbackListenerAndMissesARefusingPort)
{
    QTcpServer listener;
    // A machine without IPv6 loopback cannot run this check, so it is skipped and not failed.
    if (!listener.listen(QHostAddress::LocalHostIPv6))
        GTEST_SKIP() << "no IPv6 loopback here";
    // A port that was just given up refuses connections.
    QTcpServer released;
    ASSERT_TRUE(released.listen(QHostAddress::LocalHostIPv6));
    const quint16 refusing = released.serverPort();
    released.close();
    // The refusing target comes first, so the true result shows that one failed target does not
    // settle the answer while another can be reached.
    const auto reachable = std::make_shared<Ipv6ProbeService>(
        QList<Ipv6ProbeTarget>{{"::1", refusing}, {"::1", listener.serverPort()}});
    EXPECT_TRUE(runTask(reachable->isIpv6Reachable()));
    // With the refusing port as the only target, nothing can succeed and the answer is false.
    const auto unreachable = std::make_shared<Ipv6ProbeService>(QList<Ipv6ProbeTarget>{{"::1", refusing}});
    EXPECT_FALSE(runTask(unreachable->isIpv6Reachable()));
}

}  // namespace
