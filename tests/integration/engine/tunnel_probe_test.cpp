/*
 * Checks how TunnelProbe asks its endpoints through a local HTTP proxy and how it names a failure.
 * The fixture's fake proxy picks its reply by the host in the requested URL, so one listener plays
 * both endpoints and a test scripts them through m_first and m_second. The last test covers the
 * split of the time budget by itself, with no network.
 */
#include "fixtures/fake_backend/closed_port.h"
#include "fixtures/fake_backend/fake_backend.h"
#include "services/tunnel_probe.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// The fake backend plays the proxy engine's HTTP inbound: it receives the absolute-form requests and
// answers each endpoint as scripted.
class TunnelProbeTest : public testing::Test {
protected:
    TunnelProbeTest()
    {
        // Both endpoints share this path and differ in host alone. The members are read when a
        // request arrives, so a test may change them between two probes.
        m_proxy.route("GET", "/generate_204", [this](const RecordedRequest &request) {
            const QString host = QUrl::fromEncoded(request.target).host();
            return host == QLatin1String("first.probe.test") ? m_first : m_second;
        });
    }

    ProbeResult probe() const
    {
        // The fake's port is given as the proxy port, while the endpoint hosts appear only inside
        // the request targets.
        return runTask(TunnelProbe(m_endpoints, quint16(m_origin.port())).probeTunnelDetailed(), 20s);
    }

    QStringList hostsAsked() const
    {
        QStringList hosts;
        for (const RecordedRequest &request : m_proxy.requests())
            hosts.append(QUrl::fromEncoded(request.target).host());
        return hosts;
    }

    FakeBackend m_proxy;
    // Must stay below m_proxy: members are initialized in declaration order, and listen() needs
    // the finished backend.
    QUrl m_origin = m_proxy.listen();
    QList<QUrl> m_endpoints{QUrl("http://first.probe.test/generate_204"), QUrl("http://second.probe.test/generate_204")};
    FakeReply m_first = FakeReply::text(204, "");
    FakeReply m_second = FakeReply::text(204, "");
};

TEST_F(TunnelProbeTest, AnyTwoHundredIsASuccessThroughTheProxy)
{
    m_first = FakeReply::text(200, "ok");
    const ProbeResult result = probe();
    EXPECT_TRUE(result.succeeded());
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(hostsAsked(), QStringList({"first.probe.test"}));
    // A full URL as the target is the form a client sends to a proxy; a direct request would carry
    // just the path.
    EXPECT_EQ(m_proxy.requests().first().target, "http://first.probe.test/generate_204");
}

TEST_F(TunnelProbeTest, AFailedEndpointPassesToTheNextAndTheLastFailureStands)
{
    m_first = FakeReply::json(500, "{}");
    EXPECT_TRUE(probe().succeeded());
    EXPECT_EQ(hostsAsked(), QStringList({"first.probe.test", "second.probe.test"}));

    // Drops the hosts of the first probe, which would otherwise be read as part of the second one.
    m_proxy.clearRequests();
    m_second = FakeReply::reset();
    const ProbeResult failed = probe();
    EXPECT_FALSE(failed.succeeded());
    EXPECT_EQ(failed.failure, ProbeFailure::other);
    // Qt may send a request again once over a fresh connection after a reset.
    EXPECT_EQ(hostsAsked().first(), "first.probe.test");
    EXPECT_EQ(hostsAsked().last(), "second.probe.test");

    // The first endpoint still answers 500, so the probe reaches this 503 and reports an HTTP
    // error instead of the earlier reset.
    m_second = FakeReply::json(503, "{}");
    EXPECT_EQ(probe().failure, ProbeFailure::httpError);
}

TEST_F(TunnelProbeTest, AHangingEndpointTimesOutAndLeavesTimeForTheSecond)
{
    m_first = FakeReply::hang();
    EXPECT_TRUE(probe().succeeded());
    EXPECT_EQ(hostsAsked(), QStringList({"first.probe.test", "second.probe.test"}));
    // The first endpoint still hangs as well, so now neither of them answers.
    m_second = FakeReply::hang();
    EXPECT_EQ(probe().failure, ProbeFailure::timeout);
}

TEST_F(TunnelProbeTest, ARefusedInboundIsTheLocalProxyDown)
{
    // With nothing listening on the proxy port, the failure is blamed on the local proxy and not
    // on an endpoint.
    const ClosedPort closed;
    const ProbeResult result = runTask(TunnelProbe(m_endpoints, closed.port()).probeTunnelDetailed());
    EXPECT_EQ(result.failure, ProbeFailure::localProxyDown);
}

TEST(TunnelProbeSlice, TheLaterEndpointKeepsTwoAndAHalfSeconds)
{
    using std::chrono::microseconds;
    // 8000 − 2500 leaves 5500 ms. For 4000 ms that would leave 1500, less than half, so the half
    // of 2000 is used. With a count of 1 nothing is held back, and a budget already overrun gives
    // zero, not a negative wait.
    EXPECT_EQ(TunnelProbe::slice(8000ms, 2), 5500ms);
    EXPECT_EQ(TunnelProbe::slice(4000ms, 2), 2000ms) << "half when that is more";
    EXPECT_EQ(TunnelProbe::slice(2500ms, 1), 2500ms);
    EXPECT_EQ(TunnelProbe::slice(-1ms, 2), microseconds::zero());
}

}  // namespace
