#pragma once

#include "models/server.h"
#include "services/engine_account.h"
#include "services/tcp_connect.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

namespace marvu {

class VpnChannelService;
class XrayMetricsClient;

// The proxy engine's program and the host's tunnel program, in the host's install folder.
#ifdef Q_OS_WIN
inline const QString xrayProgramName = QStringLiteral("xray.exe");
inline const QString tun2socksProgramName = QStringLiteral("tun2socks.exe");
#else
inline const QString xrayProgramName = QStringLiteral("xray");
inline const QString tun2socksProgramName = QStringLiteral("tun2socks");
#endif

// How long the service waits for the engine; the defaults are the product's, tests shorten them.
struct XrayWaits {
    std::chrono::milliseconds portCheck{250};
    std::chrono::milliseconds portRecheckPause{400};
    int portRechecks = 6;
    std::chrono::milliseconds readinessDeadline{10000};
    std::chrono::milliseconds readinessConnect{500};
    std::chrono::milliseconds readinessPause{100};
    std::chrono::milliseconds afterTerminate{800};
    std::chrono::milliseconds afterKill{2000};
};

// A free loopback port for the engine's metrics listener: 5 tries of `bindEphemeral` (which binds
// 127.0.0.1:0 and answers the port the system chose); never below 1024 nor one of the proxy ports.
using EphemeralPortBinder = std::function<std::optional<int>()>;
std::optional<int> bindEphemeralLoopbackPort();
std::optional<int> allocateMetricsPort(const EphemeralPortBinder &bindEphemeral = bindEphemeralLoopbackPort);

// Throws when `program` in `folder` may not be run: a relative folder, a missing or non-executable
// program, or a folder or program that users other than its owner may write (they could swap it).
void checkEngineProgram(const QString &folder, const QString &program);

// Runs the proxy engine for one connection attempt at a time: writes its configuration, makes sure
// the SOCKS port is free, starts the program, keeps its newest output lines and waits until the
// SOCKS port accepts connections. Every start and stop carries the connect chain's owner token, so
// a superseded chain cannot stop a newer chain's engine. All work runs on the main event loop.
class XrayService {
public:
    static constexpr int logRingSize = 50;

    struct Options {
        QString configFolder;  // where the configuration is written; empty means xrayConfigFolder()
        TcpConnectOperation connect = tcpConnect;
        EphemeralPortBinder bindEphemeral = bindEphemeralLoopbackPort;
        XrayWaits waits;
        // The account the engine runs as (see engineAccount); none: the host's own. Its configuration
        // then goes to the hand-over folder unless configFolder names one, and is made its own.
        std::optional<EngineAccount> runAs;
    };

    explicit XrayService(VpnChannelService &channel);
    XrayService(VpnChannelService &channel, Options options);
    ~XrayService();
    XrayService(const XrayService &) = delete;
    XrayService &operator=(const XrayService &) = delete;

    // True when the engine runs and its SOCKS port accepts connections. Never throws. On false the
    // engine may still run (readiness timed out); the caller stops it with its owner token.
    QCoro::Task<bool> start(Server server, QStringList blocklistDomains, bool enhancedBlock, int ownerToken,
                            bool smartRoute);
    // With a token: stops the current engine only for its owner (or when no owner is recorded).
    // Without: the full stop, which also clears the log lines and kills strays.
    QCoro::Task<void> stop(std::optional<int> ownerToken = std::nullopt);

    // The counters' client for the metrics port of the running engine, or none.
    std::shared_ptr<XrayMetricsClient> metricsClient();

    QCoro::Task<QString> extractXray();
    QCoro::Task<QString> extractTun2socks();

    const QStringList &logLines() const { return m_logRing; }
    std::function<void(const QStringList &lines)> onLogLines;

    bool hasProcess() const { return m_current != nullptr; }
    // The current engine has not been seen to exit.
    bool isRunning() const;
    std::optional<qint64> processId() const;
    std::optional<int> activeMetricsPort() const { return m_activeMetricsPort; }

private:
    struct Process;
    struct Attempt;
    struct StartResult {
        bool exitedEarly = false;
        bool ok = false;
    };

    QCoro::Task<StartResult> startOnce(const Server &server, const QStringList &blocklistDomains, bool enhancedBlock,
                                       int ownerToken, bool smartRoute, std::optional<int> metricsPort, bool clearLog);
    QCoro::Task<StartResult> launch(const Server &server, const QStringList &blocklistDomains, bool enhancedBlock,
                                    int ownerToken, bool smartRoute, std::optional<int> metricsPort);
    QCoro::Task<bool> portTaken();
    QCoro::Task<bool> waitForSocksReady(std::shared_ptr<Attempt> attempt);
    void captureOutput(const std::shared_ptr<Process> &process);
    void addOutput(const QByteArray &chunk, bool standardError);
    int reapOrphanProcesses();
    void untrack(const std::shared_ptr<Process> &process);
    void addLog(const QString &line);

    VpnChannelService &m_channel;
    Options m_options;
    std::shared_ptr<Process> m_current;
    QList<std::shared_ptr<Process>> m_tracked;
    std::optional<int> m_ownerToken;
    std::optional<int> m_activeMetricsPort;
    std::shared_ptr<XrayMetricsClient> m_metricsClient;
    QStringList m_logRing;
};

}  // namespace marvu
