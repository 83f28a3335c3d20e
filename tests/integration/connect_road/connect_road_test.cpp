// The happy road: connect, traffic, disconnect, a liveness failover and quitting while connected.
#include "connect_road_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QHostAddress>
#include <QTcpServer>

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>

namespace marvu {
namespace {

using namespace std::chrono_literals;
using netns::commandOutput;
using test::ConnectRoadTest;
using test::DrivenState;
using test::kAnswer;
using test::kConnect;
using test::kFailover;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

using Node = test::RoadNode;

// The proxy engine's configuration as marvu sees it: the host runs as root, so the engine's
// goes to the hand-over folder.
QFileInfo engineConfiguration(const test::DrivenMarvu &host)
{
    // Going through /proc/<pid>/root shows the file system as the host sees it, with its own
    // mounts. The path exists only while the host runs, so a check that the file is gone means
    // something only before stop().
    return QFileInfo(QStringLiteral("/proc/%1/root/run/marvu-engine/xray_config.json").arg(host.processId()));
}

// "Uid:" and the capability lines of a process's status.
QMap<QString, QString> processStatus(int pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    QMap<QString, QString> fields;
    // A process that has ended gives an empty map. Its empty "Uid" would pass the test for not
    // being root, but its empty capability fields fail their comparison.
    if (!file.open(QIODevice::ReadOnly))
        return fields;
    // Cuts each line at the first colon and turns runs of tabs and spaces into one space, so a
    // root process has "0 0 0 0" under "Uid".
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        fields.insert(line.section(QLatin1Char(':'), 0, 0), line.section(QLatin1Char(':'), 1).simplified());
    return fields;
}

TEST_F(ConnectRoadTest, ConnectBringsUpTheTunnelCarriesTrafficAndDisconnectLeavesTheNamespaceAsItWas)
{
    const Node node = nodes.first();
    const std::optional<DrivenState> connected = connect(node);
    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->status, QStringLiteral("connected")) << connected->error.toStdString();
    EXPECT_EQ(connected->node, node.id);

    // The node's own address must keep leaving through the uplink. Without this route, the
    // engine's packets to the node would be sent into the tunnel they are meant to carry.
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-4", "route", "show", node.ip.toStdString()}),
                HasSubstr("via 192.0.2.1 dev uplink0 proto 77")) << "the node's bypass route";
    // The two /1 halves together cover all of IPv4. Being more specific than the default route,
    // they win over it without replacing it, so the old default is still there after a disconnect.
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-4", "route", "show", "dev", "marvu"}),
                AllOf(HasSubstr("0.0.0.0/1 proto 77"), HasSubstr("128.0.0.0/1 proto 77")));
    // The same split for IPv6, so that its traffic does not pass beside the tunnel.
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-6", "route", "show", "dev", "marvu"}),
                AllOf(HasSubstr("::/1 proto 77"), HasSubstr("8000::/1 proto 77")));
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "address", "show", "dev", "marvu"}),
                AllOf(HasSubstr(",UP"), HasSubstr("inet 10.0.0.2/24")));
    EXPECT_EQ(channel("getStatus"), QStringLiteral("connected"));
    EXPECT_THAT(channel("getUplinkKey").value_or(QString()).toStdString(), HasSubstr("|gw:192.0.2.1"));
    EXPECT_EQ(channel("getNativeLibDir"), host->hostFolder());
    const std::vector<int> engine = running("xray");
    ASSERT_EQ(engine.size(), 1u);
    const QMap<QString, QString> engineStatus = processStatus(engine.front());
    // The first number is the real user id. The space after the zero makes this a test for the id
    // 0 itself.
    EXPECT_THAT(engineStatus.value(QStringLiteral("Uid")).toStdString(), Not(testing::StartsWith("0 ")))
        << "the proxy engine runs with the host's root";
    // Compared as text: 16 hex digits for 64 capability bits, and any bit left set in one of the
    // three sets fails.
    for (const char *capabilities : {"CapPrm", "CapEff", "CapAmb"})
        EXPECT_EQ(engineStatus.value(QLatin1String(capabilities)), QStringLiteral("0000000000000000")) << capabilities;
    EXPECT_FALSE(engineConfiguration(*host).exists()) << "the node's credentials stayed on disk after the engine read them";

    QTcpServer target;
    ASSERT_TRUE(target.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(test::sendThroughSocksInbound(target, 64 * 1024));
    // Total and rate must both be above zero in the same state. A state without a measured rate
    // counts as zero, so the wait goes on until one is there.
    const std::optional<DrivenState> counted = host->waitForState(
        [](const DrivenState &state) { return state.uploadBytes > 0 && state.uploadRate.value_or(0) > 0; }, kConnect);
    ASSERT_TRUE(counted) << "no upload rate after bytes went through the SOCKS inbound";
    EXPECT_EQ(counted->status, QStringLiteral("connected"));

    EXPECT_EQ(host->command(QStringLiteral("disconnect"), kConnect), QStringLiteral("done"));
    EXPECT_TRUE(host->waitForState([](const DrivenState &state) { return state.status == QLatin1String("disconnected"); },
                                   kAnswer));
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot() << "\nbefore:\n" << before;
    // Asked once the namespace is restored, so the channel's answer is checked against a tunnel
    // that is really gone.
    EXPECT_EQ(channel("getStatus"), QStringLiteral("disconnected"));
    EXPECT_TRUE(engineAndTun2socksGone());

    EXPECT_EQ(host->command(QStringLiteral("logout"), kConnect), QStringLiteral("done"));
    // Polled while the host is still running, because the path leads through its /proc entry.
    EXPECT_TRUE(eventually([this] { return !engineConfiguration(*host).exists(); }))
        << "the node's credentials outlived the sign-in";
}

TEST_F(ConnectRoadTest, AKilledProxyEngineFailsOverToAnotherNodeAndQuittingCleansUp)
{
    const Node first = nodes.first();
    const std::optional<DrivenState> connected = connect(first);
    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->status, QStringLiteral("connected")) << connected->error.toStdString();
    const std::vector<int> engine = running("xray");
    ASSERT_EQ(engine.size(), 1u);

    // SIGKILL gives the engine no chance to report its end. The client has to find out through its
    // liveness probes, which is why the wait below is as long as kFailover.
    ASSERT_EQ(::kill(engine.front(), SIGKILL), 0);
    // Being "connected" is not enough: until the probes have failed, the state still says so for
    // the first node. The node has to differ as well, and an "error" ends the wait early.
    const std::optional<DrivenState> failedOver = host->waitForState(
        [&](const DrivenState &state) {
            return state.status == QLatin1String("error")
                || (state.status == QLatin1String("connected") && state.node != first.id);
        },
        kFailover);
    ASSERT_TRUE(failedOver) << "never connected again";
    EXPECT_EQ(failedOver->status, QStringLiteral("connected")) << failedOver->error.toStdString();
    const std::vector<int> replacement = running("xray");
    // Exactly one engine with a new process id shows that the killed one was replaced and no
    // second one runs beside it.
    ASSERT_EQ(replacement.size(), 1u);
    EXPECT_NE(replacement.front(), engine.front());
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-4", "route", "show", "dev", "marvu"}), HasSubstr("0.0.0.0/1"));

    // Quitting while connected: the host's teardown undoes the tunnel, the module's engine goes.
    host->stop(kAnswer);
    // No disconnect was sent, so routes, links and rules have to be undone by the quitting alone.
    // TearDown() calls stop() again afterwards.
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot() << "\nbefore:\n" << before;
    EXPECT_TRUE(engineAndTun2socksGone());
}

}  // namespace
}  // namespace marvu
