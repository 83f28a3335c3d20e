#include "fixtures/demo_backend/demo_backend_process.h"
#include "driven_marvu.h"
#include "linux/proc_leftover_processes.h"
#include "netns_test.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <thread>

namespace marvu {
namespace {

using namespace std::chrono_literals;
using netns::commandOutput;
using testing::Not;
using test::DrivenState;
using testing::AllOf;
using testing::HasSubstr;

// Generous: the machine may be loaded; every wait ends as soon as its condition holds.
constexpr auto kStart = 60s;
constexpr auto kAnswer = 30s;
constexpr auto kConnect = 120s;
// A dead engine is found by the liveness probes: the third failure in a row, 15 s apart (30 s while
// the client samples at its background rate).
constexpr auto kFailover = 300s;

struct Node {
    QString id;
    QString ip;
};

// Sends `bytes` to a loopback listener through the SOCKS5 inbound at 127.0.0.1:10808 (no
// authentication, CONNECT by IPv4 address); true once the inbound has relayed them.
bool sendThroughSocksInbound(QTcpServer &target, int bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, 10808);
    if (!socket.waitForConnected(10000))
        return false;
    socket.write(QByteArray::fromHex("050100"));
    if (!socket.waitForReadyRead(10000) || socket.read(2) != QByteArray::fromHex("0500"))
        return false;
    const quint16 port = target.serverPort();
    QByteArray request = QByteArray::fromHex("050100017f000001");
    request.append(char(port >> 8)).append(char(port & 0xff));
    socket.write(request);
    while (socket.bytesAvailable() < 10) {
        if (!socket.waitForReadyRead(10000))
            return false;
    }
    if (socket.read(10).at(1) != 0)
        return false;
    socket.write(QByteArray(bytes, 'x'));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(10000))
            return false;
    }
    if (!target.waitForNewConnection(10000))
        return false;
    QTcpSocket *received = target.nextPendingConnection();
    qint64 got = 0;
    while (got < bytes && received->waitForReadyRead(10000))
        got += received->readAll().size();
    return got >= bytes;
}

// The demo backend and marvu with the driven module, signed in as "demo"; the namespace's network
// state is taken before marvu starts.
class ConnectRoadTest : public netns::NetnsTest {
protected:
    void SetUp() override
    {
        if (!MARVU_ENV_OVERRIDES_BUILT)
            GTEST_SKIP() << "this build ignores MARVU_API_BASE (configured with MARVU_ENV_OVERRIDES=OFF), so marvu "
                            "cannot be pointed at the demo backend";
        netns::NetnsTest::SetUp();
        if (IsSkipped())
            return;
        backend.start(int(std::chrono::milliseconds(kStart).count()));
        before = snapshot();
        host.emplace(test::DrivenMarvu::Settings{MARVU_CONNECT_HOST, folder.path(), backend.clientEnvironment(), {}});
        host->start(kStart);
        ASSERT_EQ(host->command(QStringLiteral("login demo demo-pass"), kConnect), QStringLiteral("ok")) << host->log().toStdString();
        const std::optional<QString> listed = host->command(QStringLiteral("nodes"), kConnect);
        ASSERT_TRUE(listed);
        for (const QString &entry : listed->split(QLatin1Char(','), Qt::SkipEmptyParts))
            nodes.append({entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1)});
        ASSERT_GE(nodes.size(), 2) << listed->toStdString();
    }

    void TearDown() override
    {
        if (host)
            host->stop(kAnswer);
        if (HasFailure() && host)
            std::fprintf(stderr, "marvu's output:\n%s\n", host->log().toUtf8().constData());
    }

    // Connects to `node` and waits for "connected" (or the error it ended in).
    std::optional<DrivenState> connect(const Node &node)
    {
        EXPECT_EQ(host->command(QStringLiteral("connect ") + node.id, kAnswer), QStringLiteral("started"));
        return settled();
    }

    std::optional<DrivenState> settled()
    {
        return host->waitForState(
            [](const DrivenState &state) { return state.status == QLatin1String("connected") || state.status == QLatin1String("error"); },
            kConnect);
    }

    std::optional<QString> channel(const char *method)
    {
        const std::optional<QString> answer = host->command(QStringLiteral("channel ") + QLatin1String(method), kAnswer);
        if (!answer)
            return std::nullopt;
        return answer->section(QLatin1Char(' '), 1);
    }

    // The processes of `program` in this test's network namespace (other tests run the same programs in
    // theirs).
    std::vector<int> running(const char *program) const
    {
        const std::string path = (host->hostFolder() + QLatin1Char('/') + QLatin1String(program)).toStdString();
        const auto namespaceOf = [](const std::string &pid) {
            std::error_code error;
            return std::filesystem::read_symlink("/proc/" + pid + "/ns/net", error);
        };
        std::vector<int> ours;
        for (const int pid : ProcLeftoverProcesses().find(path)) {
            if (namespaceOf(std::to_string(pid)) == namespaceOf("self"))
                ours.push_back(pid);
        }
        return ours;
    }

    static std::string snapshot() { return netns::routingSnapshot() + netns::linkSnapshot() + netns::nftRuleset(); }

    // Whether `done` holds within 30 s, looked at every 100 ms.
    static bool eventually(const std::function<bool()> &done)
    {
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (done())
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return done();
    }

    bool waitUntilAsBefore() const
    {
        return eventually([this] { return snapshot() == before; });
    }

    bool engineAndTun2socksGone() const
    {
        return eventually([this] { return running("xray").empty() && running("tun2socks").empty(); });
    }

    // The proxy engine's configuration as marvu sees it: the host runs as root, so the engine's
    // goes to the hand-over folder.
    QFileInfo engineConfiguration() const
    {
        return QFileInfo(QStringLiteral("/proc/%1/root/run/marvu-engine/xray_config.json").arg(host->processId()));
    }

    // "Uid:" and the capability lines of a process's status.
    static QMap<QString, QString> processStatus(int pid)
    {
        QFile file(QStringLiteral("/proc/%1/status").arg(pid));
        QMap<QString, QString> fields;
        if (!file.open(QIODevice::ReadOnly))
            return fields;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            fields.insert(line.section(QLatin1Char(':'), 0, 0), line.section(QLatin1Char(':'), 1).simplified());
        return fields;
    }

    QTemporaryDir folder;
    test::DemoBackendProcess backend{MARVU_DEMO_BACKEND, folder.filePath(QStringLiteral("backend.log"))};
    std::optional<test::DrivenMarvu> host;
    QList<Node> nodes;
    std::string before;
};

TEST_F(ConnectRoadTest, ConnectBringsUpTheTunnelCarriesTrafficAndDisconnectLeavesTheNamespaceAsItWas)
{
    const Node node = nodes.first();
    const std::optional<DrivenState> connected = connect(node);
    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->status, QStringLiteral("connected")) << connected->error.toStdString();
    EXPECT_EQ(connected->node, node.id);

    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-4", "route", "show", node.ip.toStdString()}),
                HasSubstr("via 192.0.2.1 dev uplink0 proto 77")) << "the node's bypass route";
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-4", "route", "show", "dev", "marvu"}),
                AllOf(HasSubstr("0.0.0.0/1 proto 77"), HasSubstr("128.0.0.0/1 proto 77")));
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
    EXPECT_THAT(engineStatus.value(QStringLiteral("Uid")).toStdString(), Not(testing::StartsWith("0 ")))
        << "the proxy engine runs with the host's root";
    for (const char *capabilities : {"CapPrm", "CapEff", "CapAmb"})
        EXPECT_EQ(engineStatus.value(QLatin1String(capabilities)), QStringLiteral("0000000000000000")) << capabilities;
    EXPECT_FALSE(engineConfiguration().exists()) << "the node's credentials stayed on disk after the engine read them";

    QTcpServer target;
    ASSERT_TRUE(target.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(sendThroughSocksInbound(target, 64 * 1024));
    const std::optional<DrivenState> counted = host->waitForState(
        [](const DrivenState &state) { return state.uploadBytes > 0 && state.uploadRate.value_or(0) > 0; }, kConnect);
    ASSERT_TRUE(counted) << "no upload rate after bytes went through the SOCKS inbound";
    EXPECT_EQ(counted->status, QStringLiteral("connected"));

    EXPECT_EQ(host->command(QStringLiteral("disconnect"), kConnect), QStringLiteral("done"));
    EXPECT_TRUE(host->waitForState([](const DrivenState &state) { return state.status == QLatin1String("disconnected"); },
                                   kAnswer));
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot() << "\nbefore:\n" << before;
    EXPECT_EQ(channel("getStatus"), QStringLiteral("disconnected"));
    EXPECT_TRUE(engineAndTun2socksGone());

    EXPECT_EQ(host->command(QStringLiteral("logout"), kConnect), QStringLiteral("done"));
    EXPECT_TRUE(eventually([this] { return !engineConfiguration().exists(); }))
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

    ASSERT_EQ(::kill(engine.front(), SIGKILL), 0);
    const std::optional<DrivenState> failedOver = host->waitForState(
        [&](const DrivenState &state) {
            return state.status == QLatin1String("error")
                || (state.status == QLatin1String("connected") && state.node != first.id);
        },
        kFailover);
    ASSERT_TRUE(failedOver) << "never connected again";
    EXPECT_EQ(failedOver->status, QStringLiteral("connected")) << failedOver->error.toStdString();
    const std::vector<int> replacement = running("xray");
    ASSERT_EQ(replacement.size(), 1u);
    EXPECT_NE(replacement.front(), engine.front());
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-4", "route", "show", "dev", "marvu"}), HasSubstr("0.0.0.0/1"));

    // Quitting while connected: the host's teardown undoes the tunnel, the module's engine goes.
    host->stop(kAnswer);
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot() << "\nbefore:\n" << before;
    EXPECT_TRUE(engineAndTun2socksGone());
}

}  // namespace
}  // namespace marvu
