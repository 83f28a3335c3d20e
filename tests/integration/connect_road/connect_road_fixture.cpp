/*
 * Runs marvu against a local demo backend in a network namespace and watches it from outside.
 * SetUp() starts the backend, records the network state, then starts the host, signs in and reads
 * the node list; the order matters, as each step builds on the one before. Cases send commands
 * through `host` and check three sources: the states it reports, the processes and routes of the
 * namespace, and the backend's request log. Log and process queries read afresh on each call, so
 * eventually() can repeat them until they hold.
 */
#include "connect_road_fixture.h"

#include "linux/proc_leftover_processes.h"

#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include <cstdio>
#include <filesystem>
#include <thread>

namespace marvu::test {

using namespace std::chrono_literals;

namespace {

// Put before the path in answered(), so callers name paths without it.
const QString apiBase = QStringLiteral("/api/v1");

}  // namespace

bool sendThroughSocksInbound(QTcpServer &target, int bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, 10808);
    if (!socket.waitForConnected(10000))
        return false;
    // The SOCKS5 greeting: version 5, one method offered, no authentication. The inbound must
    // answer with version 5 and that same method.
    socket.write(QByteArray::fromHex("050100"));
    if (!socket.waitForReadyRead(10000) || socket.read(2) != QByteArray::fromHex("0500"))
        return false;
    const quint16 port = target.serverPort();
    // Version 5, CONNECT, a reserved zero, address type IPv4 and the loopback address. The port
    // follows with its high byte first: 40000 is 0x9c40 and goes out as 0x9c, 0x40.
    QByteArray request = QByteArray::fromHex("050100017f000001");
    request.append(char(port >> 8)).append(char(port & 0xff));
    socket.write(request);
    // The reply to an IPv4 request is 10 bytes: four of header, four of address and two of port.
    // It may arrive in pieces, so it is gathered before being read.
    while (socket.bytesAvailable() < 10) {
        if (!socket.waitForReadyRead(10000))
            return false;
    }
    // The second byte is the reply code, where 0 means that the connection was granted.
    if (socket.read(10).at(1) != 0)
        return false;
    socket.write(QByteArray(bytes, 'x'));
    // write() just queues the data. No event loop runs here, so waiting for the written bytes is
    // what pushes them out.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(10000))
            return false;
    }
    // The listener may be asked this late because the system completes incoming connections on a
    // listening socket before they are accepted.
    if (!target.waitForNewConnection(10000))
        return false;
    // The server object owns this socket and deletes it with itself, so it is not deleted here.
    QTcpSocket *received = target.nextPendingConnection();
    qint64 got = 0;
    // Ends when all bytes have come, or when nothing new arrives for 10 s or the connection
    // closes; a short count then makes the result false.
    while (got < bytes && received->waitForReadyRead(10000))
        got += received->readAll().size();
    return got >= bytes;
}

void ConnectRoadTest::SetUp()
{
    if (!MARVU_ENV_OVERRIDES_BUILT)
        GTEST_SKIP() << "this build ignores MARVU_API_BASE (configured with MARVU_ENV_OVERRIDES=OFF), so marvu "
                        "cannot be pointed at the demo backend";
    netns::NetnsTest::SetUp();
    // A skip in the base SetUp() returns from that function alone, so it has to be checked here
    // before anything is started.
    if (IsSkipped())
        return;
    backend.start(int(std::chrono::milliseconds(kStart).count()),
                  QStringList{QStringLiteral("--request-log"), folder.filePath(QStringLiteral("requests.jsonl"))}
                      + backendArguments());
    // Has to be taken before the host starts: waitUntilAsBefore() compares with this text, and a
    // route of marvu's in it would become part of the expected state.
    before = snapshot();
    QProcessEnvironment extra = hostEnvironment();
    // QTemporaryDir creates its folder for the owner alone. The engine's account needs both read
    // and search permission here to reach the scenario file.
    QFile::setPermissions(engineReadable.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther);
    extra.insert(QStringLiteral("MARVU_XRAY_SCENARIO"), engineReadable.filePath(QStringLiteral("xray_scenario")));
    host.emplace(test::DrivenMarvu::Settings{MARVU_CONNECT_HOST, folder.path(), backend.clientEnvironment(), extra});
    host->start(kStart);
    // The node list is asked for after signing in, and a failed login ends the set-up here with
    // the host's output.
    ASSERT_EQ(host->command(QStringLiteral("login ") + account(), kConnect), QStringLiteral("ok")) << host->log().toStdString();
    const std::optional<QString> listed = host->command(QStringLiteral("nodes"), kConnect);
    ASSERT_TRUE(listed);
    // The answer has the form "id=ip,id=ip". Each entry is cut at its first "=", and empty entries
    // are dropped.
    for (const QString &entry : listed->split(QLatin1Char(','), Qt::SkipEmptyParts))
        nodes.append({entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1)});
    // The failover cases need a second node to move to.
    ASSERT_GE(nodes.size(), 2) << listed->toStdString();
}

void ConnectRoadTest::TearDown()
{
    // `host` is empty when SetUp() skipped or failed before creating it. Stopping comes before
    // printing, so the output of the shutdown is in the log as well.
    if (host)
        host->stop(kAnswer);
    if (HasFailure() && host)
        std::fprintf(stderr, "marvu's output:\n%s\n", host->log().toUtf8().constData());
}

std::optional<DrivenState> ConnectRoadTest::connect(const RoadNode &node)
{
    EXPECT_EQ(host->command(QStringLiteral("connect ") + node.id, kAnswer), QStringLiteral("started"));
    return settled();
}

// Waits for "connected" or "error" and for nothing else. An attempt that ends in "disconnected"
// gives no value after the full wait.
std::optional<DrivenState> ConnectRoadTest::settled()
{
    return host->waitForState(
        [](const DrivenState &state) { return state.status == QLatin1String("connected") || state.status == QLatin1String("error"); },
        kConnect);
}

std::optional<DrivenState> ConnectRoadTest::waitForStatus(const char *status, std::chrono::milliseconds wait)
{
    return host->waitForState([status](const DrivenState &state) { return state.status == QLatin1String(status); }, wait);
}

std::optional<QString> ConnectRoadTest::channel(const char *method)
{
    const std::optional<QString> answer = host->command(QStringLiteral("channel ") + QLatin1String(method), kAnswer);
    if (!answer)
        return std::nullopt;
    // Drops the first word of the answer and returns the rest. An answer of one word gives an
    // empty string, which differs from the missing value of a command that got no answer.
    return answer->section(QLatin1Char(' '), 1);
}

void ConnectRoadTest::setXrayScenario(const QString &lines) const
{
    // Truncating replaces the whole scenario; lines do not add up over several calls. A failed
    // ASSERT leaves this function alone, and the calling test goes on.
    QFile file(engineReadable.filePath(QStringLiteral("xray_scenario")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Set explicitly so that the engine's account can read the file whatever the umask is.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    file.write(lines.toUtf8() + '\n');
}

std::vector<int> ConnectRoadTest::running(const char *program) const
{
    const std::string path = (host->hostFolder() + QLatin1Char('/') + QLatin1String(program)).toStdString();
    // /proc/<pid>/ns/net is a link whose text identifies the network namespace, so equal texts
    // mean the same one. For a process that has just ended, the link cannot be read and gives an
    // empty path, which does not match our own.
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

std::string ConnectRoadTest::snapshot()
{
    return netns::routingSnapshot() + netns::linkSnapshot() + netns::nftRuleset();
}

bool ConnectRoadTest::eventually(const std::function<bool()> &done, std::chrono::milliseconds wait)
{
    // Counts the sleeps and not the time `done` takes, so a slow check can stretch the wait. With
    // 30 s there are up to 300 looks, plus a last one after the final sleep.
    for (auto waited = 0ms; waited < wait; waited += 100ms) {
        if (done())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return done();
}

bool ConnectRoadTest::waitUntilAsBefore() const
{
    return eventually([this] { return snapshot() == before; });
}

bool ConnectRoadTest::engineAndTun2socksGone() const
{
    return eventually([this] { return running("xray").empty() && running("tun2socks").empty(); });
}

QList<AnsweredRequest> ConnectRoadTest::answered() const
{
    QFile file(folder.filePath(QStringLiteral("requests.jsonl")));
    QList<AnsweredRequest> requests;
    // No log file yet counts as no requests, which lets callers poll from the start.
    if (!file.open(QIODevice::ReadOnly))
        return requests;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Parsing without exceptions turns a line the backend is still writing into a discarded
        // value. It is skipped here and read whole at a later call.
        const nlohmann::ordered_json entry = nlohmann::ordered_json::parse(line.toStdString(), nullptr, false);
        if (!entry.is_object())
            continue;
        requests.append({QString::fromStdString(entry.value("method", std::string())),
                         QString::fromStdString(entry.value("path", std::string())), entry.value("status", 0),
                         entry.value("body", nlohmann::ordered_json())});
    }
    return requests;
}

QList<AnsweredRequest> ConnectRoadTest::answered(const char *method, const QString &path) const
{
    QList<AnsweredRequest> matching;
    for (const AnsweredRequest &request : answered()) {
        if (request.method == QLatin1String(method) && request.path.startsWith(apiBase + path))
            matching.append(request);
    }
    return matching;
}

QStringList ConnectRoadTest::startedSessions() const
{
    // The demo backend numbers the sessions it starts.
    QStringList ids;
    // The ids are counted, not read from the answers: the third start answered with 201 is cs-3,
    // and a refused start takes no number. This holds because each test starts its own backend.
    for (const AnsweredRequest &start : answered("POST", QStringLiteral("/sessions/start"))) {
        if (start.status == 201)
            ids.append(QStringLiteral("cs-%1").arg(ids.size() + 1));
    }
    return ids;
}

QList<AnsweredRequest> ConnectRoadTest::sessionUpdates(const QString &session, const char *what) const
{
    QList<AnsweredRequest> updates;
    // The slash after the id keeps cs-1 from matching the updates of cs-10.
    for (const AnsweredRequest &update : answered("PATCH", QStringLiteral("/sessions/") + session + QLatin1Char('/'))) {
        if (update.path.endsWith(QLatin1Char('/') + QLatin1String(what)))
            updates.append(update);
    }
    return updates;
}

void ConnectRoadTest::expectEverySessionEndedOnce(const std::optional<QString> &open) const
{
    // The list is taken once, so a session started during the wait is not checked.
    const QStringList sessions = startedSessions();
    const auto ended = [&] {
        for (const QString &session : sessions) {
            // An empty `open` equals no session id, so without an argument every listed session
            // must have ended.
            if (session != open && sessionUpdates(session, "end").isEmpty())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(eventually(ended)) << "a started session was never ended";
    for (const QString &session : sessions)
        EXPECT_EQ(sessionUpdates(session, "end").size(), session == open ? 0 : 1) << session.toStdString();
}

QString ConnectRoadTest::appLog() const
{
    // Searches below the data folder, so the exact place of the log need not be known. The result
    // is empty until the client has written it.
    QDirIterator files(folder.filePath(QStringLiteral("data")), {QStringLiteral("app.log")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    return {};
}

bool ConnectRoadTest::appLogEventually(const QString &text, std::chrono::milliseconds wait) const
{
    return eventually([&] { return appLog().contains(text); }, wait);
}

std::string ConnectRoadTest::ip(const std::vector<std::string> &arguments)
{
    std::vector<std::string> command{"/usr/sbin/ip"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return netns::commandOutput(command);
}

}  // namespace marvu::test
