/*
 * Runs XrayService against a scripted engine program started as a real child process, and checks
 * starting, readiness, logs, traffic counters, stopping, file permissions and the choice of
 * metrics port. A test writes a scenario file that tells the engine how to behave, builds the
 * service with service(), calls start() and then compares the service's log lines and state with
 * the record the engine wrote. The scenario has to be in place before the start; some tests
 * rewrite it while the engine runs. Engine output and process exits reach the service through the
 * Qt event loop, so tests wait with waitUntil or runTask.
 */
#include "fixtures/vpn_host/recording_vpn_host.h"
#include "netns_test.h"
#include "services/vpn_channel_service.h"
#include "services/xray_config.h"
#include "services/xray_metrics_client.h"
#include "services/tunnel_probe.h"
#include "services/xray_service.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using testing::Contains;
using testing::Not;

namespace {

// The limit handed to runTask for work that involves the engine process, well above the waits the
// tests provoke.
constexpr std::chrono::seconds longRun{30};

Server testNode()
{
    Server server;
    server.id = QStringLiteral("node-1");
    server.country = QStringLiteral("Japan");
    server.countryCode = QStringLiteral("JP");
    server.ip = QStringLiteral("127.0.0.2");
    server.port = 443;
    server.uuid = QStringLiteral("00000000-0000-4000-8000-000000000001");
    return server;
}

// Whether some line holds `text`.
bool anyLineHas(const QStringList &lines, const QString &text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(text); });
}

// Runs the event loop until `done` holds or 10 s have passed.
bool waitUntil(const std::function<bool()> &done)
{
    // processEvents returns at once when nothing is pending, so this loop polls. The condition is
    // checked once more at the end, so one that turned true in the last round still counts.
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The stand-in engine installed as "xray" in a private install folder, with a scenario of its own.
class XrayServiceTest : public netns::NetnsTest {
protected:
    // A skip in the base SetUp only returns from that function, so IsSkipped() is asked before
    // anything is installed here.
    void SetUp() override
    {
        netns::NetnsTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_install.isValid() && m_data.isValid());
        const QString program = m_install.filePath(xrayProgramName);
        ASSERT_TRUE(QFile::copy(QStringLiteral(MARVU_XRAY_STANDIN), program));
        // Group and others may read and run the program but not write it. The service refuses a
        // program its group may write, as a later test shows.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // The service asks the host for its program folder, and this answer leads it to the copy
        // made above.
        m_host.script("getNativeLibDir", {MethodResponse::success(m_install.path())});
        // The variable holds only the path, so a test can change the engine's behaviour later by
        // rewriting the file.
        qputenv("MARVU_XRAY_SCENARIO", m_install.filePath("scenario").toUtf8());
    }

    // Stops an engine the test left running while the channel and the temporary folders still
    // exist. A skipped test never made a service, hence the check.
    void TearDown() override
    {
        if (m_service)
            runTask(m_service->stop(), longRun);
    }

    // Builds a new service and destroys the one before it, so a reference from an earlier call is
    // then invalid. It has to come before start(), which uses m_service without a check.
    XrayService &service(XrayWaits waits = quickWaits())
    {
        m_service.emplace(m_channel, XrayService::Options{m_data.path(), tcpConnect, bindEphemeralLoopbackPort, waits, std::nullopt});
        return *m_service;
    }

    // Shortens only the pause between two looks at a taken port; the other waits keep their
    // defaults.
    static XrayWaits quickWaits()
    {
        XrayWaits waits;
        waits.portRecheckPause = std::chrono::milliseconds(50);
        return waits;
    }

    // Replaces the whole scenario and adds the record path as its last line. For {"exit_code=3",
    // "exit_when=metrics"} the file holds those two lines and then "record=" with the path.
    void scenario(const QStringList &lines)
    {
        QFile file(m_install.filePath("scenario"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((lines.join('\n') + QLatin1String("\nrecord=") + recordPath() + QLatin1Char('\n')).toUtf8());
    }

    QString recordPath() const { return m_data.filePath("record"); }

    // What the stand-in wrote of each run it made.
    QStringList record() const
    {
        // A missing file gives an empty list, which is how tests tell that no engine was launched.
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The token marks who owns the engine: a later stop(token) with an older number leaves the
    // engine running.
    bool start(int ownerToken = 1) { return runTask(m_service->start(testNode(), {}, false, ownerToken, false), longRun); }

    QTemporaryDir m_install;
    QTemporaryDir m_data;
    // Order matters from here on: the host and the channel are built on the messenger, and the
    // service, declared last, is destroyed before the channel it was given.
    Messenger m_messenger;
    RecordingVpnHost m_host{m_messenger};
    VpnChannelService m_channel{m_messenger};
    std::optional<XrayService> m_service;
};

TEST_F(XrayServiceTest, StartsWithRunConfigAndIsReadyOnceTheSocksPortAnswers)
{
    scenario({"ready_after_ms=300", "stdout=engine up", "stderr=a warning", "split_stdout=half a li|ne"});
    XrayService &xray = service();
    ASSERT_TRUE(start());
    EXPECT_THAT(record(), Contains("args run -c " + m_data.filePath("xray_config.json")));
    EXPECT_THAT(record(), Contains("metrics yes"));
    ASSERT_TRUE(xray.activeMetricsPort());
    EXPECT_EQ(xray.metricsClient()->port(), *xray.activeMetricsPort());
    EXPECT_EQ(xray.metricsClient(), xray.metricsClient()) << "the client is cached for its port";
    // "ne" is the end of the split line, so both halves have arrived once it is there. Output can
    // still be on its way when start() returns.
    ASSERT_TRUE(waitUntil([&] { return xray.logLines().contains("ne"); }));
    const QStringList lines = xray.logLines();
    EXPECT_THAT(lines, Contains("[XrayService] Starting Xray..."));
    EXPECT_THAT(lines, Contains("[XrayService] SOCKS ready"));
    EXPECT_THAT(lines, Contains("engine up"));
    EXPECT_THAT(lines, Contains("[ERR] a warning"));
    EXPECT_THAT(lines, Contains("half a li")) << "a line split over two writes stays two lines";

    runTask(xray.stop(1), longRun);
    EXPECT_FALSE(xray.hasProcess());
    EXPECT_FALSE(xray.metricsClient());
    EXPECT_EQ(xray.logLines(), lines) << "a stop with a token keeps the lines";
    // With the engine already gone, this stop finds nothing to end and keeps the lines. A full
    // stop of a running engine clears them, as the stale-token test shows.
    runTask(xray.stop(), longRun);
    EXPECT_EQ(xray.logLines(), lines) << "so does a full stop with no engine left";
}

TEST_F(XrayServiceTest, TheMetricsClientReadsTheRunningEnginesCounters)
{
    scenario({"metrics_body={\"stats\":{\"outbound\":{\"vless-out\":{\"uplink\":1200,\"downlink\":34000}}}}"});
    XrayService &xray = service();
    ASSERT_TRUE(start());
    const std::shared_ptr<XrayMetricsClient> client = xray.metricsClient();
    ASSERT_TRUE(client);
    const std::optional<XrayTraffic> traffic = runTask(client->read(), longRun);
    ASSERT_TRUE(traffic);
    // XrayTraffic lists the downlink first, the reverse of the order in the scripted body.
    EXPECT_EQ(*traffic, (XrayTraffic{34000, 1200}));
}

TEST_F(XrayServiceTest, TheInboundsCarryTheProbeAndLoopbackTrafficWhichTheCountersShow)
{
    scenario({});
    XrayService &xray = service();
    ASSERT_TRUE(start());
    // Without arguments the probe uses its own default endpoints and proxy port, so this request
    // passes through the engine just started.
    EXPECT_FALSE(runTask(TunnelProbe().probeTunnelDetailed(), longRun).failure) << "the check hosts answer 204";

    QTcpServer echo;
    ASSERT_TRUE(echo.listen(QHostAddress::LocalHost));
    // A minimal echo server: whatever arrives on a connection is written straight back, so the
    // payload is counted in both directions.
    QObject::connect(&echo, &QTcpServer::newConnection, &echo, [&echo] {
        QTcpSocket *peer = echo.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->write(peer->readAll()); });
    });
    QTcpSocket client;
    client.setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), xraySocksPort));
    client.connectToHost(QHostAddress::LocalHost, echo.serverPort());
    // This blocks the thread that also runs the echo server. It still succeeds because the kernel
    // completes the engine's connection to a listening socket before Qt accepts it.
    ASSERT_TRUE(client.waitForConnected(10'000));
    const QByteArray payload(4096, 'x');
    client.write(payload);
    QByteArray echoed;
    // Client and echo server share this thread, so the event loop must run for the bytes to move.
    // They may come back in pieces, hence the adding up.
    ASSERT_TRUE(waitUntil([&] {
        echoed += client.readAll();
        return echoed.size() >= payload.size();
    }));
    EXPECT_EQ(echoed, payload);

    const std::optional<XrayTraffic> traffic = runTask(xray.metricsClient()->read(), longRun);
    ASSERT_TRUE(traffic);
    // A lower bound, since the probe above used the same engine and framing may add bytes.
    EXPECT_GE(traffic->uplink, payload.size());
    EXPECT_GE(traffic->downlink, payload.size());
}

TEST_F(XrayServiceTest, ADeadNodeOrAFailingCheckFailsTheProbeOfTheRunningEngine)
{
    scenario({});
    // The comma operator fixes the order: service() has built the service before start() uses it.
    ASSERT_TRUE((service(), start()));
    for (const char *line : {"dead_nodes=127.0.0.9,127.0.0.2", "probe=fail"}) {
        // The engine keeps running while its scenario changes. The first line lists testNode's
        // address second, so the whole list has to be searched, not just its first entry.
        scenario({QString::fromLatin1(line)});
        EXPECT_TRUE(runTask(TunnelProbe().probeTunnelDetailed(), longRun).failure) << line;
    }
    scenario({});
    EXPECT_FALSE(runTask(TunnelProbe().probeTunnelDetailed(), longRun).failure) << "read again at each connection";
}

TEST_F(XrayServiceTest, KeepsTheNewestFiftyLines)
{
    QStringList lines;
    for (int line = 1; line <= 60; ++line)
        lines.append(QStringLiteral("stdout=line %1").arg(line));
    scenario(lines);
    XrayService &xray = service();
    int deliveries = 0;
    // Set before the start so that the service's own first line is counted too.
    xray.onLogLines = [&](const QStringList &) { ++deliveries; };
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return xray.logLines().contains("line 60"); }));
    EXPECT_EQ(xray.logLines().size(), XrayService::logRingSize);
    EXPECT_EQ(xray.logLines().count("line 60"), 1);
    EXPECT_THAT(xray.logLines(), Not(Contains("[XrayService] Starting Xray..."))) << "the oldest line was dropped";
    // 60 lines from the engine plus the service's "Starting Xray..." and "SOCKS ready" make 62
    // deliveries, although only fifty lines are kept.
    EXPECT_GE(deliveries, 62);
}

TEST_F(XrayServiceTest, RefusesToRunWhileAnotherProgramHoldsTheSocksPort)
{
    scenario({});
    QTcpServer foreign;
    // The listener belongs to the test process, so it is not an engine the service could reap as
    // its own.
    ASSERT_TRUE(foreign.listen(QHostAddress::LocalHost, xraySocksPort));
    XrayService &xray = service();
    EXPECT_FALSE(start());
    EXPECT_TRUE(record().isEmpty()) << "the engine was never launched";
    EXPECT_THAT(xray.logLines(), Contains("[XrayService] Port 10808 is still in use after reaping our own strays — "
                                          "refusing to run against a foreign process."));
}

TEST_F(XrayServiceTest, ItsOwnRunningEngineIsNeverReapedAsAStray)
{
    scenario({});
    XrayService &xray = service();
    ASSERT_TRUE(start(1));
    const std::optional<qint64> pid = xray.processId();
    // The second start fails without touching the first engine: same process id, no kill in the
    // log and a single run in the record.
    EXPECT_FALSE(start(2)) << "the port stays taken by the current engine";
    EXPECT_TRUE(xray.isRunning());
    EXPECT_EQ(xray.processId(), pid);
    EXPECT_FALSE(anyLineHas(xray.logLines(), "SIGKILLed"));
    EXPECT_EQ(record().count("metrics yes"), 1) << "no second engine was launched";
}

TEST_F(XrayServiceTest, NeverReadyGivesUpAtTheDeadlineAndLeavesTheEngineToTheCaller)
{
    scenario({"ready_after_ms=never"});
    XrayWaits waits = quickWaits();
    // Cuts the wait for readiness to one second, because this engine will never answer on its
    // port.
    waits.readinessDeadline = std::chrono::milliseconds(1000);
    XrayService &xray = service(waits);
    EXPECT_FALSE(start(4));
    EXPECT_THAT(xray.logLines(), Contains("[XrayService] SOCKS port 10808 never became ready within timeout"));
    // A failed start can leave a live process behind, so the caller still has to stop it with the
    // token it started with.
    EXPECT_TRUE(xray.isRunning());
    runTask(xray.stop(4), longRun);
    EXPECT_FALSE(xray.hasProcess());
}

TEST_F(XrayServiceTest, AnEarlyExitWithMetricsIsRetriedOnceWithout)
{
    // The engine exits with code 3 only when its configuration asks for metrics, so the second try
    // without them gets through.
    scenario({"exit_code=3", "exit_when=metrics"});
    XrayService &xray = service();
    ASSERT_TRUE(start());
    EXPECT_THAT(record(), Contains("metrics yes"));
    EXPECT_THAT(record(), Contains("metrics no"));
    EXPECT_FALSE(xray.activeMetricsPort());
    // The session goes on without traffic counters, so callers must expect a null client even
    // after a successful start.
    EXPECT_FALSE(xray.metricsClient()) << "no counters this session";
    const QStringList lines = xray.logLines();
    EXPECT_EQ(lines.count("[XrayService] Starting Xray..."), 2) << "the first start's lines are kept";
    EXPECT_THAT(lines, Contains("[XrayService] Xray exited during startup with code 3"));
    EXPECT_TRUE(anyLineHas(lines, "retrying WITHOUT it"));
}

TEST_F(XrayServiceTest, AnEngineThatAlwaysExitsEarlyIsTriedTwiceThenFails)
{
    // With no exit_when line the engine exits on both tries: the record shows one run with
    // metrics, one without, and no third.
    scenario({"exit_code=5"});
    XrayService &xray = service();
    EXPECT_FALSE(start());
    EXPECT_EQ(record().count("metrics no"), 1);
    EXPECT_EQ(record().count("metrics yes"), 1);
    EXPECT_TRUE(anyLineHas(xray.logLines(), "[XrayService] Refusing to report ready: the Xray process died."));
    EXPECT_FALSE(xray.hasProcess());
}

TEST_F(XrayServiceTest, AnEngineDeadAfterReadinessIsNoticedAndANewStartWorks)
{
    // The engine becomes ready first and dies later, so start() succeeds and the exit must not be
    // logged as one during startup.
    scenario({"exit_after_ms=300"});
    XrayService &xray = service();
    ASSERT_TRUE(start(1)) << xray.logLines().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return !xray.isRunning(); }));
    EXPECT_FALSE(anyLineHas(xray.logLines(), "exited during startup"));
    // Takes the timed exit out again; otherwise the second engine would die in the same way.
    scenario({});
    EXPECT_TRUE(start(2));
    EXPECT_TRUE(xray.isRunning());
}

TEST_F(XrayServiceTest, AStopWithAStaleOwnerTokenLeavesTheNewerEngineAlone)
{
    scenario({});
    XrayService &xray = service();
    ASSERT_TRUE(start(2));
    const QStringList lines = xray.logLines();
    const std::optional<qint64> pid = xray.processId();
    // Token 1 is older than the running engine's 2, so this stop must change neither the process
    // nor the log.
    runTask(xray.stop(1), longRun);
    EXPECT_TRUE(xray.isRunning());
    EXPECT_EQ(xray.processId(), pid);
    EXPECT_EQ(xray.logLines(), lines);
    runTask(xray.stop(), longRun);
    EXPECT_FALSE(xray.hasProcess());
    EXPECT_TRUE(xray.logLines().isEmpty()) << "the full stop clears the lines";
}

TEST_F(XrayServiceTest, AnEngineIgnoringSigtermIsKilled)
{
    // SIGTERM alone does not end this engine, so stop() has to wait, send SIGKILL and then see the
    // process gone.
    scenario({"ignore_sigterm=1"});
    XrayService &xray = service();
    ASSERT_TRUE(start());
    QElapsedTimer timer;
    timer.start();
    runTask(xray.stop(1), longRun);
    EXPECT_GE(timer.elapsed(), 700) << "it was given the wait after SIGTERM (timers may fire a little early)";
    EXPECT_FALSE(xray.hasProcess());
    EXPECT_FALSE(anyLineHas(xray.logLines(), "did not exit after SIGKILL"));
}

TEST_F(XrayServiceTest, AnotherAccountRunsTheEngineWithoutCapabilitiesAndOwnsItsConfiguration)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run the engine as another account";
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_TRUE(nobody);
    // The account must reach the program, the scenario and the configuration's folder.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                      | QFile::ReadOther | QFile::ExeOther;
    // QTemporaryDir makes its folders for their owner alone, so without this the other account
    // could not enter them.
    QFile::setPermissions(m_install.path(), open);
    QFile::setPermissions(m_data.path(), open);
    scenario({});
    // The engine's account writes what it found into the record.
    QFile shared(recordPath());
    ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
    shared.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    shared.close();
    // The test does not create the "engine" subfolder, so the owner and mode checked at the end
    // are the service's doing.
    m_service.emplace(m_channel, XrayService::Options{m_data.filePath("engine"), tcpConnect, bindEphemeralLoopbackPort,
                                                      quickWaits(), EngineAccount{nobody->pw_uid, nobody->pw_gid, "nobody"}});
    ASSERT_TRUE(start()) << m_service->logLines().join('\n').toStdString();

    QFile status(QStringLiteral("/proc/%1/status").arg(*m_service->processId()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QString fields = QString::fromUtf8(status.readAll());
    const QString uid = QString::number(nobody->pw_uid);
    // The four numbers are the real, effective, saved and filesystem user ids. If one were still
    // root's, the process could switch back to it.
    EXPECT_TRUE(fields.contains(QStringLiteral("\nUid:\t%1\t%1\t%1\t%1\n").arg(uid))) << fields.toStdString();
    // Sixteen zeros are an empty capability mask. The three sets are those the process holds,
    // those in effect and those it would hand on to a program it runs.
    for (const char *capabilities : {"CapPrm", "CapEff", "CapAmb"})
        EXPECT_TRUE(fields.contains(QLatin1String(capabilities) + QStringLiteral(":\t0000000000000000"))) << capabilities;
    // With this flag set, running a set-user-id program cannot give the engine new privileges.
    EXPECT_TRUE(fields.contains(QStringLiteral("NoNewPrivs:\t1")));

    EXPECT_THAT(record(), Contains(QStringLiteral("configuration owner %1 mode 600").arg(nobody->pw_uid)))
        << "as the engine read it";
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(m_data.filePath("engine")).constData(), &folder), 0);
    EXPECT_EQ(folder.st_uid, 0u) << "the folder stays the host's: the account may not put links into it";
    EXPECT_EQ(folder.st_gid, nobody->pw_gid);
    // The mask drops the file type bits from st_mode. 0710 lets the group pass through the folder
    // to a file it knows by name, but not list or change it, and gives others nothing.
    EXPECT_EQ(folder.st_mode & 07777, 0710u);
}

// The configuration names the node's credentials; the engine needs it only while it starts.
TEST_F(XrayServiceTest, TheConfigurationIsGoneOnceTheEngineHasReadItWhateverTheStartCameTo)
{
    struct Row {
        const char *name;
        QStringList scenario;
        // What start() should return. In the row with false and no exit, the engine is still
        // running when the file is checked.
        bool ready;
    };
    const std::vector<Row> rows = {
        {"ready", {}, true},
        {"exits during its start", {"exit_code=5"}, false},
        {"never ready", {"ready_after_ms=never"}, false},
    };
    XrayWaits waits = quickWaits();
    waits.readinessDeadline = std::chrono::milliseconds(1000);
    const QString configuration = m_data.filePath("xray_config.json");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the "args run" line of the row before would satisfy the check below.
        QFile::remove(recordPath());
        scenario(row.scenario);
        XrayService &xray = service(waits);
        EXPECT_EQ(start(), row.ready);
        EXPECT_THAT(record(), Contains("args run -c " + configuration)) << "the engine was given it";
        EXPECT_FALSE(QFile::exists(configuration));
        // The next row's service() destroys this service, so its engine is stopped first.
        runTask(xray.stop(), longRun);
    }
}

TEST_F(XrayServiceTest, RunsTheEngineOnlyFromAnInstallFolderNoOtherUserMayChange)
{
    scenario({});
    XrayService &xray = service();
    struct Row {
        const char *name;
        // Breaks one condition of the install folder. The end of the loop restores the scripted
        // answer and the folder's mode but not the program, so the row that removes the program
        // has to come last.
        std::function<void()> arrange;
        const char *reason;
    };
    const QString program = m_install.filePath(xrayProgramName);
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const std::vector<Row> rows = {
        {"a relative folder", [&] { m_host.script("getNativeLibDir", {MethodResponse::success("bin")}); },
         "is not an absolute path"},
        {"a folder others may write",
         [&] { QFile::setPermissions(m_install.path(), ownerOnly | QFile::WriteOther | QFile::ExeOther); },
         "may be changed by other users"},
        {"a program its group may write",
         [&] { QFile::setPermissions(program, ownerOnly | QFile::WriteGroup | QFile::ExeGroup); },
         "may be changed by other users"},
        {"no program", [&] { QFile::remove(program); }, "is missing from"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        EXPECT_FALSE(start());
        EXPECT_TRUE(anyLineHas(xray.logLines(), "[XrayService] Failed to start: "));
        EXPECT_TRUE(anyLineHas(xray.logLines(), row.reason)) << xray.logLines().join('\n').toStdString();
        // Undoes the first two rows' changes, so that the next row fails for its own reason and
        // not for one left over.
        m_host.script("getNativeLibDir", {MethodResponse::success(m_install.path())});
        QFile::setPermissions(m_install.path(), ownerOnly);
    }
    // Nothing was launched in any of the rows, so the checks come before the program is run.
    EXPECT_TRUE(record().isEmpty());
}

TEST(MetricsPortTest, SkipsPortsBelow1024AndTheProxyPortsAndGivesUpAfterFiveTries)
{
    struct Row {
        const char *name;
        // What successive binds return; nullopt is a bind that failed.
        std::deque<std::optional<int>> bound;
        std::optional<int> expected;
    };
    // In the second row four tries are used up and the fifth gets 1024, the lowest port accepted.
    // In the third the five tries are spent before 40000, which is never asked for.
    const std::vector<Row> rows = {
        {"first usable", {40000}, 40000},
        {"proxy ports, a low port and a failed bind skipped", {10808, 10809, 80, std::nullopt, 1024}, 1024},
        {"five unusable tries", {10808, 10809, 80, std::nullopt, 10808, 40000}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A copy, because the binder takes ports off the front. Calling front() on an empty deque
        // is undefined, so a row needs an entry for each try it provokes.
        std::deque<std::optional<int>> bound = row.bound;
        const auto binder = [&]() -> std::optional<int> {
            const std::optional<int> port = bound.front();
            bound.pop_front();
            return port;
        };
        EXPECT_EQ(allocateMetricsPort(binder), row.expected);
    }
    // Without an argument a real port is bound, so just the range can be checked.
    const std::optional<int> real = allocateMetricsPort();
    ASSERT_TRUE(real);
    EXPECT_GE(*real, 1024);
}

}  // namespace
