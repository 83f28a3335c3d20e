// The road under faults: dead nodes, a dying tun2socks, a moving uplink, a mode change, a busy
// host and a used-up quota, each seen through the state, the namespace and what the backend heard.
#include "connect_road_fixture.h"

#include <QHostAddress>

#include <gmock/gmock.h>

#include <csignal>

namespace marvu {
namespace {

using namespace std::chrono_literals;
using nlohmann::ordered_json;
using test::AnsweredRequest;
using test::ConnectRoadTest;
using test::DrivenState;
using test::kAnswer;
using test::kConnect;
using test::RoadNode;
using testing::HasSubstr;

// Accepts a non-empty JSON string made of the digits 0 to 9. The text "65536" passes, while the
// number 65536, an empty string, "-1" and "1.5" do not. A caller can hand an accepted value to
// std::stoll without meeting a sign or a stray character, though its length is not limited here.
bool isDecimalText(const ordered_json &value)
{
    if (!value.is_string() || value.get<std::string>().empty())
        return false;
    for (const char digit : value.get<std::string>()) {
        if (digit < '0' || digit > '9')
            return false;
    }
    return true;
}

// A body that is not an object, such as the null endOf() gives when no end came, reads as empty
// text, so the comparison fails instead of value() throwing. A missing key reads as empty too, but
// a key holding something other than a string still makes value() throw.
std::string textOf(const ordered_json &body, const char *key)
{
    return body.is_object() ? body.value(key, std::string()) : std::string();
}

QStringList addressesOf(const QList<RoadNode> &nodes)
{
    QStringList addresses;
    for (const RoadNode &node : nodes)
        addresses.append(node.ip);
    return addresses;
}

class ConnectRoadFaultsTest : public ConnectRoadTest {
protected:
    // The session end the backend got for `session`, once it came.
    ordered_json endOf(const QString &session) const
    {
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. When the end
        // never comes, the test is marked failed and goes on with a null body.
        EXPECT_TRUE(eventually([&] { return !sessionUpdates(session, "end").isEmpty(); })) << session.toStdString();
        const QList<AnsweredRequest> ends = sessionUpdates(session, "end");
        return ends.isEmpty() ? ordered_json() : ends.first().body;
    }

    // Looks for at least `count` sessions, so one too many does not make it time out. Cases that
    // need an exact number compare startedSessions().size() afterwards.
    bool sessionsStarted(qsizetype count) const
    {
        return eventually([&] { return startedSessions().size() >= count; });
    }

    // The order matters: the client must first report "disconnected", and then routes, links and
    // firewall rules get time to return to the text SetUp() stored in `before`. The process check
    // comes last and has its own wait.
    void disconnectAndExpectTheNamespaceAsBefore()
    {
        EXPECT_EQ(host->command(QStringLiteral("disconnect"), kConnect), QStringLiteral("done"));
        EXPECT_TRUE(waitForStatus("disconnected", kAnswer));
        EXPECT_TRUE(waitUntilAsBefore()) << snapshot() << "\nbefore:\n" << before;
        EXPECT_TRUE(engineAndTun2socksGone());
    }
};

TEST_F(ConnectRoadFaultsTest, ADeadFirstNodeFailsOverInsideTheSameConnect)
{
    const RoadNode first = nodes.first();
    // The scenario has to be in place before the connect, or the first node could answer before it
    // is declared dead.
    setXrayScenario(QStringLiteral("dead_nodes=") + first.ip);
    ASSERT_EQ(host->command(QStringLiteral("connect ") + first.id, kAnswer), QStringLiteral("started"));
    // Collects the states from the first "connecting" on. The "disconnected" from before the
    // connect took effect is left out, so one found in the list means that the failover let the
    // client drop to disconnected between two nodes.
    QStringList passed;
    const std::optional<DrivenState> connected = host->waitForState(
        [&](const DrivenState &state) {
            if (!passed.isEmpty() || state.status == QLatin1String("connecting"))
                passed.append(state.status);
            return state.status == QLatin1String("connected") || state.status == QLatin1String("error");
        },
        kConnect);

    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->status, QStringLiteral("connected")) << connected->error.toStdString();
    EXPECT_NE(connected->node, first.id);
    EXPECT_FALSE(passed.contains(QStringLiteral("disconnected"))) << passed.join(u' ').toStdString();
    EXPECT_EQ(running("xray").size(), 1u);
    EXPECT_THAT(ip({"-4", "route", "show", "dev", "marvu"}), HasSubstr("0.0.0.0/1"));
    // Polled, since the connect may be reported before the failed attempt's route is gone. `ip
    // route show` for an address without its own route prints nothing.
    EXPECT_TRUE(eventually([&] { return ip({"-4", "route", "show", first.ip.toStdString()}).empty(); }))
        << "the dead node's bypass route outlived its attempt";

    // Each attempt has a session of its own: cs-1 belongs to the dead node and cs-2 to the node
    // that connected.
    ASSERT_TRUE(sessionsStarted(2));
    const ordered_json failed = endOf(QStringLiteral("cs-1"));
    EXPECT_EQ(textOf(failed, "outcome"), "FAILED");
    EXPECT_FALSE(textOf(failed, "failureCode").empty()) << failed.dump();
    EXPECT_TRUE(sessionUpdates(QStringLiteral("cs-1"), "connected").isEmpty());
    EXPECT_TRUE(eventually([this] { return sessionUpdates(QStringLiteral("cs-2"), "connected").size() == 1; }));
    // cs-2 is still in use here, so it is named as the open one and must have no end, while cs-1
    // must have exactly one.
    expectEverySessionEndedOnce(QStringLiteral("cs-2"));

    disconnectAndExpectTheNamespaceAsBefore();
}

// Every node list hands out new credentials for every node.
class RotatingCredentialsRoadTest : public ConnectRoadFaultsTest {
protected:
    QStringList backendArguments() const override { return {QStringLiteral("--rotate-node-credentials")}; }
};

TEST_F(RotatingCredentialsRoadTest, WithEveryNodeDeadTheConnectEndsInAllNodesFailed)
{
    // The scenario takes the dead addresses as one comma-separated line, here with every node the
    // host listed.
    setXrayScenario(QStringLiteral("dead_nodes=") + addressesOf(nodes).join(u','));
    const std::optional<DrivenState> ended = connect(nodes.first());

    ASSERT_TRUE(ended) << "the connect never ended";
    EXPECT_EQ(ended->status, QStringLiteral("error"));
    EXPECT_EQ(ended->error, QStringLiteral("vpnErrorAllNodesFailed"));
    EXPECT_GE(answered("GET", QStringLiteral("/nodes/connect")).size(), 2) << "the chain fetched the list again";
    // True once one node id has been attempted twice. The space after the id keeps an id such as
    // "n1" from also matching the log lines of "n10".
    const auto triedAgain = [this] {
        for (const RoadNode &node : nodes) {
            if (appLog().count(QStringLiteral("attempting node id=") + node.id + u' ') >= 2)
                return true;
        }
        return false;
    };
    // The client writes its log every few seconds, so the second attempt may show up well after
    // the error state; hence a minute instead of the usual wait.
    EXPECT_TRUE(eventually(triedAgain, 1min)) << "no node was tried again with its new credentials";
    // Kept for the last check of the test, which compares it with the count after ten quiet
    // seconds.
    const qsizetype attempts = startedSessions().size();
    // At most three nodes a chain, each tried once more at most with its new credentials.
    EXPECT_GE(attempts, 2);
    EXPECT_LE(attempts, 6);
    // No session is named as open, because after a chain that failed as a whole each of them must
    // have its one end.
    expectEverySessionEndedOnce();
    for (const QString &session : startedSessions()) {
        EXPECT_EQ(textOf(endOf(session), "outcome"), "FAILED") << session.toStdString();
        EXPECT_TRUE(sessionUpdates(session, "connected").isEmpty()) << session.toStdString();
    }
    EXPECT_TRUE(engineAndTun2socksGone());
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot() << "\nbefore:\n" << before;
    // Expects the wait to run out: ten seconds in which no state other than "error" appears. A
    // passing run therefore spends the full ten seconds here.
    EXPECT_FALSE(host->waitForState([](const DrivenState &state) { return state.status != QLatin1String("error"); }, 10s))
        << "the chain went on after its end";
    EXPECT_EQ(startedSessions().size(), attempts);
}

TEST_F(ConnectRoadFaultsTest, AKilledTun2socksEndsTheConnectionAsTheHostReportsIt)
{
    const RoadNode first = nodes.first();
    const std::optional<DrivenState> connected = connect(first);
    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->status, QStringLiteral("connected")) << connected->error.toStdString();
    // running() lists the processes of this test's own network namespace, so the kill below cannot
    // hit the tun2socks of another test.
    const std::vector<int> tun2socks = running("tun2socks");
    ASSERT_EQ(tun2socks.size(), 1u);

    // SIGKILL cannot be caught, so tun2socks gets no chance to tidy up or say goodbye. Noticing
    // the loss and undoing the routes is left to the host.
    ASSERT_EQ(::kill(tun2socks.front(), SIGKILL), 0);
    // Stops at the first state that is not "connected". The check below then demands
    // "disconnected", so an "error" or a silent reconnect through "connecting" fails the test.
    const std::optional<DrivenState> ended = host->waitForState(
        [](const DrivenState &state) { return state.status != QLatin1String("connected"); }, kConnect);

    ASSERT_TRUE(ended) << "the client never heard of the dead tunnel";
    EXPECT_EQ(ended->status, QStringLiteral("disconnected"));
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot() << "\nbefore:\n" << before;
    EXPECT_TRUE(engineAndTun2socksGone());
    // Asks over the channel as well, so that its answer and the state the client reported are
    // shown to agree.
    EXPECT_EQ(channel("getStatus"), QStringLiteral("disconnected"));
    const ordered_json end = endOf(QStringLiteral("cs-1"));
    EXPECT_EQ(textOf(end, "outcome"), "ENDED");
    EXPECT_EQ(textOf(end, "disconnectReason"), "TUN_DIED");
    expectEverySessionEndedOnce();
    // Searches all crash reports for the reason instead of looking at the first, since reports
    // with other reasons may stand beside it.
    EXPECT_TRUE(eventually([this] {
        for (const AnsweredRequest &report : answered("POST", QStringLiteral("/crash-reports"))) {
            if (textOf(report.body, "reason") == "tun2socks_unexpected_exit")
                return true;
        }
        return false;
    })) << "no telemetry of the unexpected exit";
}

TEST_F(ConnectRoadFaultsTest, SixUplinkChangesGiveFiveReconnectsAndThenTheTunnelStays)
{
    const RoadNode first = nodes.first();
    const std::optional<DrivenState> connected = connect(first);
    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->status, QStringLiteral("connected")) << connected->error.toStdString();

    // Each change comes right after the connection it follows, before any look at the uplink.
    const char *gateways[] = {"192.0.2.3", "192.0.2.1"};
    for (int change = 1; change <= 5; ++change) {
        SCOPED_TRACE(change);
        // Changes 1, 3 and 5 pick the gateway ending in .3 and changes 2 and 4 the one ending in
        // .1, so from the second change on each replaces the gateway of the one before.
        const std::string gateway = gateways[(change - 1) % 2];
        ip({"route", "replace", "default", "via", gateway, "dev", netns::kUplinkName});
        // The old connection has to be seen ending first. Without this wait, settled() could take
        // the "connected" from before the change for the new connection.
        ASSERT_TRUE(host->waitForState([](const DrivenState &state) { return state.status != QLatin1String("connected"); }, 60s))
            << "the uplink moved to " << gateway << " and the tunnel stayed on the old one";
        const std::optional<DrivenState> back = settled();
        ASSERT_TRUE(back);
        ASSERT_EQ(back->status, QStringLiteral("connected")) << back->error.toStdString();
        EXPECT_EQ(back->node, first.id);
        // Both views must follow the move: the uplink key names the new gateway, and the node's
        // bypass route leaves through it. A route kept on the old gateway would carry the tunnel's
        // own packets the wrong way.
        EXPECT_THAT(channel("getUplinkKey").value_or(QString()).toStdString(), HasSubstr("|gw:" + gateway));
        EXPECT_THAT(ip({"-4", "route", "show", first.ip.toStdString()}), HasSubstr("via " + gateway));
    }
    // The sixth change. The fifth left the uplink on the gateway ending in .3, so going to
    // gateways[1], the one ending in .1, is a real move again.
    ip({"route", "replace", "default", "via", gateways[1], "dev", netns::kUplinkName});

    // The log line shows that the sixth change was noticed and turned down. The quiet wait below
    // would also pass if nobody had seen the change.
    EXPECT_TRUE(appLogEventually(QStringLiteral("reconnect budget spent"))) << appLog().toStdString();
    EXPECT_FALSE(host->waitForState([](const DrivenState &state) { return state.status != QLatin1String("connected"); }, 10s))
        << "the sixth change took the tunnel down";
    EXPECT_EQ(channel("getStatus"), QStringLiteral("connected"));
    EXPECT_EQ(running("xray").size(), 1u);
    // One session for the first connect and one for each of the five reconnects make six. A
    // seventh would mean that the sixth change caused a reconnect after all.
    ASSERT_TRUE(sessionsStarted(6));
    EXPECT_EQ(startedSessions().size(), 6);
    // mid(0, 5) is cs-1 to cs-5, the sessions the five reconnects closed. cs-6 is still running
    // and must have no end.
    for (const QString &session : startedSessions().mid(0, 5))
        EXPECT_EQ(textOf(endOf(session), "disconnectReason"), "NETWORK_CHANGE") << session.toStdString();
    expectEverySessionEndedOnce(QStringLiteral("cs-6"));
}

TEST_F(ConnectRoadFaultsTest, AModeChangeWhileConnectedReconnectsWithASessionEach)
{
    const RoadNode first = nodes.first();
    const std::optional<DrivenState> connected = connect(first);
    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->status, QStringLiteral("connected")) << connected->error.toStdString();
    // The process id is kept to prove later that a new engine runs, which the unchanged node and
    // status cannot show.
    const std::vector<int> engine = running("xray");
    ASSERT_EQ(engine.size(), 1u);
    // Waits for cs-1's "connected" report before the mode changes. Otherwise the old session could
    // be closed before the report was sent, and the exact count near the end of the test would
    // depend on timing.
    ASSERT_TRUE(eventually([this] { return sessionUpdates(QStringLiteral("cs-1"), "connected").size() == 1; }));

    EXPECT_EQ(host->command(QStringLiteral("mode smart-route off"), kConnect), QStringLiteral("done"));

    // The drop has to be observed before settled() is called, or the connection of the old mode
    // could pass for the new one.
    EXPECT_TRUE(waitForStatus("disconnected", kAnswer));
    const std::optional<DrivenState> back = settled();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->status, QStringLiteral("connected")) << back->error.toStdString();
    EXPECT_EQ(back->node, first.id);
    const std::vector<int> replacement = running("xray");
    ASSERT_EQ(replacement.size(), 1u);
    EXPECT_NE(replacement.front(), engine.front()) << "the engine was started again with the new mode";
    ASSERT_TRUE(sessionsStarted(2));
    EXPECT_EQ(startedSessions().size(), 2);
    const ordered_json end = endOf(QStringLiteral("cs-1"));
    EXPECT_EQ(textOf(end, "outcome"), "ENDED");
    EXPECT_EQ(textOf(end, "disconnectReason"), "MODE_CHANGE");
    EXPECT_TRUE(eventually([this] { return sessionUpdates(QStringLiteral("cs-2"), "connected").size() == 1; }));
    EXPECT_EQ(sessionUpdates(QStringLiteral("cs-1"), "connected").size(), 1);
    expectEverySessionEndedOnce(QStringLiteral("cs-2"));

    disconnectAndExpectTheNamespaceAsBefore();
}

// tun2socks makes its device only a while after it starts, so the host's connect worker is still
// busy for a while after its connect was given up.
class SlowTunnelRoadTest : public ConnectRoadFaultsTest {
protected:
    QProcessEnvironment hostEnvironment() const override
    {
        // Holds only what this case adds. SetUp() puts the engine's scenario path into the same
        // environment before it builds the host.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("MARVU_TUN2SOCKS_DEVICE_AFTER_MS"), QStringLiteral("3000"));
        return environment;
    }
};

TEST_F(SlowTunnelRoadTest, AConnectWhileTheHostFinishesAnAbandonedOneWaitsForItAndConnects)
{
    const RoadNode first = nodes.first();
    ASSERT_EQ(host->command(QStringLiteral("connect ") + first.id, kAnswer), QStringLiteral("started"));
    // A running tun2socks shows that the host's worker has got as far as waiting for the device,
    // which takes about 3000 ms. The disconnect and the second connect have to fall into that gap.
    ASSERT_TRUE(eventually([this] { return running("tun2socks").size() == 1; }, kConnect))
        << "the host's connect worker never started tun2socks";
    EXPECT_EQ(host->command(QStringLiteral("disconnect"), kConnect), QStringLiteral("done"));
    // Sent right after the disconnect is answered, with no wait for the worker, as the overlap is
    // the point of this case.
    ASSERT_EQ(host->command(QStringLiteral("connect ") + first.id, kAnswer), QStringLiteral("started"));

    const std::optional<DrivenState> connected = settled();
    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->status, QStringLiteral("connected")) << connected->error.toStdString();
    // Guards the test itself: on a slow machine the worker might be done before the second
    // connect, and then all other checks would pass without the overlap having happened.
    EXPECT_TRUE(appLogEventually(QStringLiteral("native startVpn busy — waiting for the previous worker")))
        << "the host was never busy; the case did not happen";
    // One process of each program means that the abandoned attempt left none of its own beside the
    // new ones.
    EXPECT_EQ(running("xray").size(), 1u);
    EXPECT_EQ(running("tun2socks").size(), 1u);
    EXPECT_THAT(ip({"-4", "route", "show", "dev", "marvu"}), HasSubstr("0.0.0.0/1"));
    EXPECT_EQ(channel("getStatus"), QStringLiteral("connected"));
    // The abandoned attempt also had a session: cs-1 must be ended once, while cs-2 carries the
    // live connection.
    ASSERT_TRUE(sessionsStarted(2));
    expectEverySessionEndedOnce(QStringLiteral("cs-2"));

    disconnectAndExpectTheNamespaceAsBefore();
}

// An account that has used its whole monthly quota.
class UsedUpQuotaRoadTest : public ConnectRoadFaultsTest {
protected:
    // Name and password in one string, as SetUp() appends it to the "login" command.
    QString account() const override { return QStringLiteral("usedup usedup-pass"); }
};

TEST_F(UsedUpQuotaRoadTest, AConnectIsCutOffBeforeAnythingStarts)
{
    // connect() still expects the answer "started": the command is accepted, and the refusal
    // arrives later as an error state.
    const std::optional<DrivenState> ended = connect(nodes.first());

    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->status, QStringLiteral("error"));
    EXPECT_EQ(ended->error, QStringLiteral("vpnErrorQuotaExceeded"));
    EXPECT_FALSE(answered("GET", QStringLiteral("/users/me")).isEmpty()) << "the quota was asked for";
    EXPECT_TRUE(startedSessions().isEmpty());
    EXPECT_TRUE(running("xray").empty());
    EXPECT_TRUE(running("tun2socks").empty());
    // Compared at once instead of polled, because no route, link or rule should have been touched
    // that would need time to go away.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ConnectRoadFaultsTest, TheSessionEndCarriesItsKeysInOrderAndTheByteTotalsAsText)
{
    const std::optional<DrivenState> connected = connect(nodes.first());
    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->status, QStringLiteral("connected")) << connected->error.toStdString();
    constexpr int sent = 64 * 1024;
    QTcpServer target;
    // Port 0 lets the system choose a free port, which sendThroughSocksInbound() then reads from
    // the listener.
    ASSERT_TRUE(target.listen(QHostAddress::LocalHost, 0));
    // Bytes sent before the statistics' first reading are its baseline, so send until some count.
    std::optional<DrivenState> counted;
    // Up to 40 rounds, each waiting at most 3 s for the count, so about two minutes of waiting. If
    // round 1 falls into the baseline, the 65536 bytes of round 2 are the first that can reach the
    // threshold.
    for (int round = 1; round <= 40 && !counted; ++round) {
        ASSERT_TRUE(test::sendThroughSocksInbound(target, sent));
        counted = host->waitForState([](const DrivenState &state) { return state.uploadBytes >= sent; }, 3s);
    }
    ASSERT_TRUE(counted) << "the statistics never counted what went through";

    disconnectAndExpectTheNamespaceAsBefore();
    const ordered_json end = endOf(QStringLiteral("cs-1"));

    ASSERT_TRUE(end.is_object()) << end.dump();
    const std::vector<std::string> order{"outcome",  "disconnectReason", "failureCode", "bytesUp",     "bytesDown",
                                         "jitterMs", "lossPct",          "probeCount",  "peakDownBps", "peakUpBps"};
    // ordered_json keeps the keys as they arrived; plain nlohmann::json would sort them and hide a
    // wrong order.
    std::vector<std::string> keys;
    for (const auto &item : end.items())
        keys.push_back(item.key());
    // Builds the wanted list from the keys that are present, so an optional key may be absent. A
    // body with outcome, bytesUp and bytesDown must list them in that order. A key unknown to
    // `order` stays out of `expected` and makes the comparison fail.
    std::vector<std::string> expected;
    for (const std::string &key : order) {
        if (end.contains(key))
            expected.push_back(key);
    }
    EXPECT_EQ(keys, expected) << end.dump();
    EXPECT_EQ(textOf(end, "outcome"), "ENDED");
    EXPECT_EQ(textOf(end, "disconnectReason"), "USER");
    EXPECT_FALSE(end.contains("failureCode"));
    // ASSERT, because std::stoll on the next line would throw on text that does not start as a
    // number. A missing key gives null here, which isDecimalText() turns down.
    ASSERT_TRUE(isDecimalText(end.value("bytesUp", ordered_json()))) << end.dump();
    EXPECT_GE(std::stoll(end["bytesUp"].get<std::string>()), sent);
    // Checked for its form alone: the listener sends nothing back, so there is no amount to
    // expect.
    EXPECT_TRUE(isDecimalText(end.value("bytesDown", ordered_json()))) << end.dump();
    EXPECT_TRUE(end.value("probeCount", ordered_json()).is_number_integer()) << end.dump();
    expectEverySessionEndedOnce();
}

}  // namespace
}  // namespace marvu
