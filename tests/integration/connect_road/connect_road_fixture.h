#pragma once

#include "fixtures/demo_backend/demo_backend_process.h"
#include "driven_marvu.h"
#include "netns_test.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marvu::test {

// Generous: the machine may be loaded; every wait ends as soon as its condition holds.
inline constexpr std::chrono::seconds kStart{60};
inline constexpr std::chrono::seconds kAnswer{30};
inline constexpr std::chrono::seconds kConnect{120};
// A dead engine is found by the liveness probes: the third failure in a row, 15 s apart (30 s while
// the client samples at its background rate).
inline constexpr std::chrono::seconds kFailover{300};

struct RoadNode {
    QString id;
    QString ip;
};

// One request the demo backend answered, as its request log has it; the body keeps its key order.
struct AnsweredRequest {
    QString method;
    QString path;
    int status = 0;
    nlohmann::ordered_json body;
};

// Sends `bytes` to a loopback listener through the SOCKS5 inbound at 127.0.0.1:10808 (no
// authentication, CONNECT by IPv4 address); true once the inbound has relayed them.
bool sendThroughSocksInbound(QTcpServer &target, int bytes);

// The demo backend (with its request log) and marvu with the driven module, signed in; the
// namespace's network state is taken before marvu starts. The stand-in proxy engine reads its
// scenario from a file of the test's own, so a case may change it while marvu runs.
class ConnectRoadTest : public netns::NetnsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // What a case changes before marvu starts.
    virtual QStringList backendArguments() const { return {}; }
    virtual QProcessEnvironment hostEnvironment() const { return {}; }
    virtual QString account() const { return QStringLiteral("demo demo-pass"); }

    // Connects to `node` and waits for "connected" (or the error it ended in).
    std::optional<DrivenState> connect(const RoadNode &node);
    std::optional<DrivenState> settled();
    std::optional<DrivenState> waitForStatus(const char *status, std::chrono::milliseconds wait = kConnect);
    std::optional<QString> channel(const char *method);

    // The stand-in proxy engine's scenario, read again at each connection it proxies.
    void setXrayScenario(const QString &lines) const;

    // The processes of `program` in this test's network namespace (other tests run the same programs in
    // theirs).
    std::vector<int> running(const char *program) const;

    static std::string snapshot();
    // Whether `done` holds within `wait`, looked at every 100 ms.
    static bool eventually(const std::function<bool()> &done, std::chrono::milliseconds wait = kAnswer);
    bool waitUntilAsBefore() const;
    bool engineAndTun2socksGone() const;

    // Everything the demo backend answered so far, in order.
    QList<AnsweredRequest> answered() const;
    // Those whose method is `method` and whose path below the API base starts with `path`.
    QList<AnsweredRequest> answered(const char *method, const QString &path) const;
    // The connection sessions the backend started, by id ("cs-1", "cs-2", ...), in order.
    QStringList startedSessions() const;
    QList<AnsweredRequest> sessionUpdates(const QString &session, const char *what) const;
    // Waits until every started session but `open` has one end, then checks that none has more.
    void expectEverySessionEndedOnce(const std::optional<QString> &open = std::nullopt) const;
    // The client's own log so far (written every few seconds).
    QString appLog() const;
    // Whether the client's log comes to hold `text` within `wait`.
    bool appLogEventually(const QString &text, std::chrono::milliseconds wait = std::chrono::minutes(1)) const;

    // "ip ..." in the test's namespace, failing the test when it fails.
    static std::string ip(const std::vector<std::string> &arguments);

    QTemporaryDir folder;
    // Readable by the proxy engine, which runs as an account of its own.
    QTemporaryDir engineReadable;
    test::DemoBackendProcess backend{MARVU_DEMO_BACKEND, folder.filePath(QStringLiteral("backend.log"))};
    std::optional<test::DrivenMarvu> host;
    QList<RoadNode> nodes;
    std::string before;
};

}  // namespace marvu::test
