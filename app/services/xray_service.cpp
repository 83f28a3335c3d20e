/*
 * Turns a start request into a child process whose SOCKS port answers, and later takes it down
 * again. A start picks a metrics port, writes the configuration, makes sure the SOCKS port is
 * free, launches the program and polls the port. The coroutines share the current process, the
 * tracked list, the owner token and the metrics port, and these can change at any co_await, so
 * they are checked again after a wait. Signal handlers mark exits and feed the log ring. A stop
 * clears the shared state first and then waits for the process to end.
 */
#include "services/xray_service.h"

#include "services/logger_service.h"
#include "services/vpn_channel_service.h"
#include "services/xray_config.h"
#include "services/xray_config_file.h"
#include "services/xray_metrics_client.h"
#include "utils/sleep_for.h"

#include <platform/road_step.h>

#include <QCoroProcess>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

#include <optional>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace marvu {

// Shared ownership lets stop() and launch() hold a process across a wait even after the service
// has let go of it.
struct XrayService::Process {
    struct Deleter {
        // Ours no longer: its late signals must not reach a service that may be gone.
        void operator()(QProcess *process) const
        {
            process->disconnect();
            // Deletion waits for the event loop because the last reference can go inside the
            // process's own finished handler, after untrack().
            process->deleteLater();
        }
    };
    std::unique_ptr<QProcess, Deleter> process{new QProcess};
    // Set by the finished handler, and the reason isRunning() can be false while m_current is
    // still set.
    bool ended = false;
    QMetaObject::Connection standardOutput;
    QMetaObject::Connection standardError;
};

// The marks of one process start, so a late exit of an older process never marks a newer attempt.
struct XrayService::Attempt {
    // Cleared once launch() has judged readiness; until then an exit is logged as a startup
    // failure.
    bool starting = true;
    bool exited = false;
};

namespace {

constexpr int metricsPortTries = 5;

bool writableByOthers(const QFileInfo &info)
{
    if (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        return true;
#ifdef Q_OS_UNIX
    // An owner can change the mode at will, so a foreign owner counts as a writer even with mode
    // 0755. Root and the effective user are accepted: run as uid 1000, a file of uid 0 passes and
    // one of uid 1001 does not.
    return info.ownerId() != 0 && info.ownerId() != ::geteuid();
#else
    return false;
#endif
}

}  // namespace

std::optional<int> bindEphemeralLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return std::nullopt;
    const int port = server.serverPort();
    // The port must be released so that the engine can bind it. If another process takes it in
    // between and the engine exits for that, start() tries again without metrics.
    server.close();
    return port;
}

std::optional<int> allocateMetricsPort(const EphemeralPortBinder &bindEphemeral)
{
    // An empty answer uses up a try just as an unusable port does. If the binder answers the SOCKS
    // port and then 49731, the second try returns 49731.
    for (int attempt = 0; attempt < metricsPortTries; ++attempt) {
        const std::optional<int> port = bindEphemeral();
        if (port && *port >= 1024 && *port <= 65535 && *port != xraySocksPort && *port != xrayHttpPort)
            return port;
    }
    return std::nullopt;
}

void checkEngineProgram(const QString &folder, const QString &program)
{
    // A relative folder would make the program that runs depend on the current working directory.
    if (!QDir::isAbsolutePath(folder))
        throw std::runtime_error(QStringLiteral("the install folder \"%1\" is not an absolute path").arg(folder).toStdString());
    // Resolving links first makes the checks below look at the real folder and file, not at a
    // link. A missing path resolves to an empty string, which then fails isDir() or isFile().
    const QFileInfo folderInfo(QFileInfo(folder).canonicalFilePath());
    const QFileInfo programInfo(QFileInfo(folder + QLatin1Char('/') + program).canonicalFilePath());
    if (!folderInfo.isDir())
        throw std::runtime_error(QStringLiteral("the install folder %1 does not exist").arg(folder).toStdString());
    if (!programInfo.isFile() || !programInfo.isExecutable())
        throw std::runtime_error(
            QStringLiteral("%1 is missing from %2 or not executable").arg(program, folder).toStdString());
    for (const QFileInfo &info : {folderInfo, programInfo}) {
        if (writableByOthers(info))
            throw std::runtime_error(QStringLiteral("%1 may be changed by other users; refusing to run %2")
                                         .arg(info.filePath(), program)
                                         .toStdString());
    }
}

XrayService::XrayService(VpnChannelService &channel) : XrayService(channel, Options{}) {}

XrayService::XrayService(VpnChannelService &channel, Options options) : m_channel(channel), m_options(std::move(options))
{
    // Settled once here, so that writing, handing over and removing the file use the same folder.
    if (m_options.configFolder.isEmpty())
        m_options.configFolder = m_options.runAs ? xrayHandOverFolder() : xrayConfigFolder();
}

XrayService::~XrayService()
{
    // The current process is added separately because its finished handler may already have taken
    // it off the tracked list.
    QList<std::shared_ptr<Process>> all = m_tracked;
    if (m_current && !all.contains(m_current))
        all.append(m_current);
    for (const std::shared_ptr<Process> &process : all) {
        // Disconnected before the kill, so no handler calls back into this half-destroyed service
        // while waitForFinished() blocks. That wait is at most 2 s per process by default.
        process->process->disconnect();
        if (process->process->state() != QProcess::NotRunning) {
            process->process->kill();
            process->process->waitForFinished(int(m_options.waits.afterKill.count()));
        }
    }
}

std::optional<qint64> XrayService::processId() const
{
    if (!m_current)
        return std::nullopt;
    // For a current engine that has exited, QProcess answers 0, which is not the same as none.
    return m_current->process->processId();
}

bool XrayService::isRunning() const
{
    return m_current && !m_current->ended;
}

// Unpacks nothing: it joins the install folder and the program name and checks the result. A
// failed check throws, which startOnce() turns into a log line and a failed start.
QCoro::Task<QString> XrayService::extractXray()
{
    const QString folder = co_await m_channel.getNativeLibDir();
    checkEngineProgram(folder, xrayProgramName);
    co_return folder + QLatin1Char('/') + xrayProgramName;
}

QCoro::Task<QString> XrayService::extractTun2socks()
{
    const QString folder = co_await m_channel.getNativeLibDir();
    co_return folder + QLatin1Char('/') + tun2socksProgramName;
}

// The arguments are taken by value so that they live in this coroutine's frame; startOnce() and
// launch() hold references to them across their waits.
QCoro::Task<bool> XrayService::start(Server server, QStringList blocklistDomains, bool enhancedBlock, int ownerToken,
                                     bool smartRoute)
{
    const RoadStep step("engine: start to SOCKS ready");
    std::optional<RoadStep> portStep(std::in_place, "engine: metrics port");
    const std::optional<int> metricsPort = allocateMetricsPort(m_options.bindEphemeral);
    portStep.reset();
    if (!metricsPort)
        addLog(QStringLiteral("[XrayService] no ephemeral port for the metrics endpoint — traffic counters will be "
                              "unavailable this session"));
    const StartResult first =
        co_await startOnce(server, blocklistDomains, enhancedBlock, ownerToken, smartRoute, metricsPort, true);
    // Only an early exit with a metrics port is worth a second try. After a readiness timeout the
    // engine may still run, and without a metrics port the retry would repeat the same
    // configuration.
    if (first.ok || !metricsPort || !first.exitedEarly)
        co_return first.ok;
    addLog(QStringLiteral("[XrayService] Xray died during startup with a metrics listener on 127.0.0.1:%1 — retrying "
                          "WITHOUT it so a stats port cannot cost a connect. Traffic counters will be unavailable "
                          "this session.")
               .arg(*metricsPort));
    // Passing false for clearLog keeps the first attempt's lines, which tell why it died.
    const StartResult second =
        co_await startOnce(server, blocklistDomains, enhancedBlock, ownerToken, smartRoute, std::nullopt, false);
    co_return second.ok;
}

QCoro::Task<XrayService::StartResult> XrayService::startOnce(const Server &server, const QStringList &blocklistDomains,
                                                             bool enhancedBlock, int ownerToken, bool smartRoute,
                                                             std::optional<int> metricsPort, bool clearLog)
{
    if (clearLog)
        m_logRing.clear();
    StartResult result;
    // An exception leaves the result at its defaults, so exitedEarly stays false and start() does
    // not retry.
    try {
        result = co_await launch(server, blocklistDomains, enhancedBlock, ownerToken, smartRoute, metricsPort);
    } catch (const std::exception &error) {
        addLog(QStringLiteral("[XrayService] Failed to start: ") + QString::fromUtf8(error.what()));
    }
    // The engine reads its configuration before it opens the SOCKS port, and one that never got so far
    // is stopped: either way the node's credentials need not stay on disk.
    const RoadStep removal("engine: configuration removal");
    removeXrayConfig(m_options.configFolder);
    co_return result;
}

QCoro::Task<XrayService::StartResult> XrayService::launch(const Server &server, const QStringList &blocklistDomains,
                                                          bool enhancedBlock, int ownerToken, bool smartRoute,
                                                          std::optional<int> metricsPort)
{
    std::optional<RoadStep> step(std::in_place, "engine: install folder");
    const QString program = co_await extractXray();
    step.emplace("engine: configuration write");
    const WrittenXrayConfig config =
        writeXrayConfig(server, {blocklistDomains, enhancedBlock, metricsPort, smartRoute}, m_options.configFolder);
    // Must come before the process starts, since the other account could not open the file while
    // it is still the host's.
    if (m_options.runAs)
        handXrayConfigTo(config, m_options.configFolder, *m_options.runAs);
    for (const QString &line : config.logLines)
        addLog(line);
    addLog(QStringLiteral("[XrayService] Starting Xray..."));

    step.emplace("engine: free-port check");
    const bool portWasTaken = co_await portTaken();
    step.reset();
    if (portWasTaken) {
        // Touches only processes this service started itself, so a foreign program on the port is
        // never killed.
        const int reaped = reapOrphanProcesses();
        if (reaped > 0)
            addLog(QStringLiteral("[XrayService] SIGKILLed %1 of our own stray xray process(es) before re-checking port "
                                  "%2.")
                       .arg(reaped)
                       .arg(xraySocksPort));
        bool taken = true;
        // Pauses before each check to give killed processes time to release the port. With the
        // defaults this takes at most about 6 × (400 + 250) = 3900 ms.
        for (int check = 0; check < m_options.waits.portRechecks && taken; ++check) {
            step.emplace("engine: port re-check pause");
            co_await sleepFor(m_options.waits.portRecheckPause);
            step.emplace("engine: free-port check");
            taken = co_await portTaken();
            step.reset();
        }
        if (taken) {
            addLog(QStringLiteral("[XrayService] Port 10808 is still in use after reaping our own strays — refusing to "
                                  "run against a foreign process."));
            // Leaves exitedEarly false, because dropping the metrics listener would not free the
            // SOCKS port.
            co_return StartResult{};
        }
        addLog(QStringLiteral("[XrayService] Port 10808 cleared — continuing."));
    }

    auto process = std::make_shared<Process>();
    auto attempt = std::make_shared<Attempt>();
    QProcess &child = *process->process;
    child.setProgram(program);
    child.setArguments({QStringLiteral("run"), QStringLiteral("-c"), config.path});
#ifdef Q_OS_UNIX
    // The modifier runs in the child between fork and exec, so it affects the engine and not the
    // host.
    if (const std::function<void()> setup = engineChildSetup(m_options.runAs))
        child.setChildProcessModifier(setup);
#endif
    // The handler belongs to the process it watches, so a strong pointer to its holder would be a
    // cycle that never frees it. The attempt is held strongly, as it must outlive launch().
    QObject::connect(&child, &QProcess::finished, &child,
                     [this, weakProcess = std::weak_ptr<Process>(process), attempt](int exitCode) {
                         attempt->exited = true;
                         if (const std::shared_ptr<Process> ended = weakProcess.lock()) {
                             ended->ended = true;
                             untrack(ended);
                         }
                         if (attempt->starting)
                             addLog(QStringLiteral("[XrayService] Xray exited during startup with code %1").arg(exitCode));
                     });
    // Connected before the start so that the first output lines are not missed.
    captureOutput(process);
    step.emplace("engine: process start");
    child.start();
    // On failure m_current has not been touched yet, and the new process is released as the
    // exception leaves.
    if (!co_await qCoro(child).waitForStarted())
        throw std::runtime_error(QStringLiteral("could not run %1: %2").arg(program, child.errorString()).toStdString());
    step.reset();
    // A replaced engine stops writing to the log ring but stays tracked while it runs, so
    // reapOrphanProcesses() can still kill it.
    if (m_current) {
        QObject::disconnect(m_current->standardOutput);
        QObject::disconnect(m_current->standardError);
    }
    m_tracked.append(process);
    m_current = process;
    m_ownerToken = ownerToken;

    const bool ready = co_await waitForSocksReady(attempt);
    // Tested before the readiness answer, which can be true when some other program accepted the
    // connection.
    if (attempt->exited) {
        addLog(QStringLiteral("[XrayService] Refusing to report ready: the Xray process died. If the SOCKS port is "
                              "open it belongs to another process."));
        attempt->starting = false;
        // Passing the token makes this do nothing if a newer owner has taken over during the wait.
        co_await stop(ownerToken);
        co_return StartResult{true, false};
    }
    attempt->starting = false;
    if (!ready)
        addLog(QStringLiteral("[XrayService] SOCKS port 10808 never became ready within timeout"));
    // A stop during the wait empties m_current, and then an open port no longer counts as success.
    const bool ok = ready && m_current;
    // If a newer start has replaced this process, the port must not be recorded, or counters would
    // be read from the wrong engine.
    if (ok && m_current == process && m_ownerToken == ownerToken)
        m_activeMetricsPort = metricsPort;
    co_return StartResult{false, ok};
}

QCoro::Task<bool> XrayService::portTaken()
{
    co_return co_await m_options.connect(QHostAddress(QHostAddress::LocalHost), xraySocksPort, m_options.waits.portCheck);
}

// The attempt is passed by value so that its marks stay alive while this coroutine is suspended.
QCoro::Task<bool> XrayService::waitForSocksReady(std::shared_ptr<Attempt> attempt)
{
    const QDeadlineTimer deadline(m_options.waits.readinessDeadline);
    // The deadline is tested between tries, so a try begun just before 10 s may end near 10.5 s
    // with the default 500 ms connect limit.
    while (!deadline.hasExpired() && m_current && !attempt->exited) {
        std::optional<RoadStep> step(std::in_place, "engine: readiness try");
        if (co_await m_options.connect(QHostAddress(QHostAddress::LocalHost), xraySocksPort,
                                       m_options.waits.readinessConnect)) {
            addLog(QStringLiteral("[XrayService] SOCKS ready"));
            co_return true;
        }
        if (attempt->exited)
            break;
        step.emplace("engine: pause between readiness tries");
        co_await sleepFor(m_options.waits.readinessPause);
    }
    co_return false;
}

// The two connections are stored so that output can be cut off on its own, while the finished
// handler keeps working.
void XrayService::captureOutput(const std::shared_ptr<Process> &process)
{
    QProcess *child = process->process.get();
    process->standardOutput = QObject::connect(child, &QProcess::readyReadStandardOutput, child,
                                               [this, child] { addOutput(child->readAllStandardOutput(), false); });
    process->standardError = QObject::connect(child, &QProcess::readyReadStandardError, child,
                                              [this, child] { addOutput(child->readAllStandardError(), true); });
}

void XrayService::addOutput(const QByteArray &chunk, bool standardError)
{
    // Each chunk is split on its own: a line that arrives in two chunks becomes two lines.
    for (const QString &piece : QString::fromUtf8(chunk).split(QLatin1Char('\n'))) {
        // Trimming also removes a carriage return: "a\r\n\nb" adds the lines "a" and "b", and the
        // blank one is dropped.
        const QString line = piece.trimmed();
        if (!line.isEmpty())
            addLog(standardError ? QStringLiteral("[ERR] ") + line : line);
    }
}

int XrayService::reapOrphanProcesses()
{
    int killed = 0;
    // Iterates over a copy because entries are removed from m_tracked in the loop.
    const QList<std::shared_ptr<Process>> orphans = m_tracked;
    for (const std::shared_ptr<Process> &orphan : orphans) {
        if (orphan == m_current)
            continue;
        if (!orphan->ended && orphan->process->state() != QProcess::NotRunning) {
            orphan->process->kill();
            ++killed;
        }
        m_tracked.removeOne(orphan);
    }
    // Counts kills, not removals: with two strays of which one has already exited, both leave the
    // list and the answer is 1. The kill is not waited for, hence the port checks that follow in
    // launch().
    return killed;
}

void XrayService::untrack(const std::shared_ptr<Process> &process)
{
    m_tracked.removeOne(process);
}

QCoro::Task<void> XrayService::stop(std::optional<int> ownerToken)
{
    if (!m_current) {
        if (!ownerToken) {
            m_ownerToken.reset();
            reapOrphanProcesses();
        }
        co_return;
    }
    // A caller with token 3 cannot stop an engine started with token 4.
    if (ownerToken && m_ownerToken && *ownerToken != *m_ownerToken)
        co_return;

    // This reference keeps the process alive through the waits below, after the members have let
    // go of it.
    const std::shared_ptr<Process> process = m_current;
    QObject::disconnect(process->standardOutput);
    QObject::disconnect(process->standardError);
    // Cleared before the first wait, so code that runs meanwhile sees no current engine and a
    // second stop does not terminate it again.
    m_current.reset();
    m_ownerToken.reset();
    untrack(process);
    m_activeMetricsPort.reset();
    if (m_metricsClient) {
        // Closed explicitly because a read in flight may hold its own reference; closing makes
        // later reads on it answer none.
        m_metricsClient->close();
        m_metricsClient.reset();
    }

    QProcess &child = *process->process;
    if (!process->ended && child.state() != QProcess::NotRunning) {
        child.terminate();
        bool finished = co_await qCoro(child).waitForFinished(m_options.waits.afterTerminate);
        // The wait can also report false for a process that has already ended, so the state
        // decides whether to kill. With the defaults both waits together take at most 2.8 s.
        if (!finished && child.state() != QProcess::NotRunning) {
            child.kill();
            finished = co_await qCoro(child).waitForFinished(m_options.waits.afterKill);
            if (!finished && child.state() != QProcess::NotRunning)
                addLog(QStringLiteral("[XrayService] Xray did not exit after SIGKILL within 2s"));
        }
    }

    removeXrayConfig(m_options.configFolder);
    if (!ownerToken) {
        m_logRing.clear();
        onLogLines = nullptr;
        reapOrphanProcesses();
    }
}

std::shared_ptr<XrayMetricsClient> XrayService::metricsClient()
{
    // The port is recorded only after the engine was found ready, so during startup there is no
    // client.
    if (!m_activeMetricsPort)
        return nullptr;
    // The client is reused while the port stays the same, which also keeps its HTTP client between
    // reads.
    if (m_metricsClient && m_metricsClient->port() == *m_activeMetricsPort)
        return m_metricsClient;
    if (m_metricsClient)
        m_metricsClient->close();
    // The narrowing loses nothing, as allocateMetricsPort() lets through only 1024 to 65535.
    m_metricsClient = std::make_shared<XrayMetricsClient>(quint16(*m_activeMetricsPort));
    return m_metricsClient;
}

void XrayService::addLog(const QString &line)
{
    // Makes room before appending: with 50 lines the oldest goes first, so the ring never exceeds
    // logRingSize.
    if (m_logRing.size() > logRingSize - 1)
        m_logRing.removeFirst();
    m_logRing.append(line);
    LoggerService::instance().i(QStringLiteral("Xray"), line);
    // The listener gets the whole ring, not just the new line, so it can replace what it shows.
    if (onLogLines)
        onLogLines(m_logRing);
}

}  // namespace marvu
