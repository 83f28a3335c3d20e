/*
 * Takes the connect chain through failover, host refusals, interruptions by the user, lost
 * liveness, uplink changes, quota limits and withdrawn nodes. Outcomes are checked from several
 * sides: the state and its transitions, the engine, the host's calls and what the backend was told
 * about the session. Transitions are kept newest first, so first() is the latest one. A session
 * end can reach the backend after the state has changed, so tests pump for it before they read its
 * body. To catch an attempt midway, a test holds a step of the engine or host and releases it
 * later.
 */
#include "integration/chain/connect_chain_fixture.h"

#include "providers/auth_notifier.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

using Step = ScriptedProxyEngine::Step;

TEST_F(ConnectChainTest, ADeadFirstNodeFailsOverToTheNextOfItsCountry)
{
    // Only jp-1 is scripted to fail. jp-2 keeps the engine's default and probes well.
    m_engine->scriptConnectProbes("jp-1", {timedOut});
    // The fixture has already fetched the list, so the test compares against this count and not
    // against zero.
    const int listsBefore = nodeListRequests();
    ASSERT_TRUE(connectTo("jp-1"));
    EXPECT_TRUE(isConnectedTo("jp-2")) << vpnStatusName(state().status()).toStdString();
    EXPECT_EQ(startedNodes(), QStringList({"jp-1", "jp-2"}));
    EXPECT_EQ(nodeListRequests(), listsBefore + 1) << "the list is fetched again once after the first failure";
    ASSERT_TRUE(pump([this] { return !sessionEnds("s-1").isEmpty(); }));
    EXPECT_EQ(endBody("s-1")["outcome"], "FAILED");
    EXPECT_EQ(endBody("s-1")["failureCode"], "HANDSHAKE_TIMEOUT");
    EXPECT_EQ(vpn().lastTriedNodeIds(), (QSet<QString>{"jp-1", "jp-2"}));
    // Read from the newest: connected, then connecting for jp-2, then connecting for jp-1. The
    // failover goes from one attempt to the next without showing an error or a disconnect in
    // between.
    ASSERT_GE(state().transitions().size(), 3);
    EXPECT_EQ(state().transitions()[0].to, VpnStatus::connected);
    EXPECT_EQ(state().transitions()[1].to, VpnStatus::connecting);
    EXPECT_EQ(state().transitions()[2].to, VpnStatus::connecting);
}

TEST_F(ConnectChainTest, ThreeDeadNodesExhaustTheChainAndLeaveNothingRunning)
{
    // The American node is left healthy on purpose. A chain that strayed out of the country would
    // connect to it, and the expected error would not appear.
    for (const char *id : {"jp-1", "jp-2", "jp-3"})
        m_engine->scriptConnectProbes(id, {timedOut});
    const int listsBefore = nodeListRequests();
    ASSERT_TRUE(connectTo("jp-1"));
    EXPECT_EQ(state().status(), VpnStatus::error);
    EXPECT_EQ(state().errorMessage(), "vpnErrorAllNodesFailed");
    EXPECT_EQ(state().transitions().first().reason, "failover_exhausted");
    EXPECT_EQ(startedNodes(), QStringList({"jp-1", "jp-2", "jp-3"})) << "a country-bound chain never leaves Japan";
    // Three nodes fail, yet the list is fetched again just once, as in a chain with a single
    // failure.
    EXPECT_EQ(nodeListRequests(), listsBefore + 1);
    EXPECT_FALSE(m_engine->isRunning());
    EXPECT_TRUE(tunnelStopped());
}

TEST_F(ConnectChainTest, BusyHostIsRetriedEverySevenHundredFiftyMillisecondsEightTimes)
{
    struct Row {
        const char *name;
        int busyAnswers;
        VpnStatus outcome;
        int startCalls;
    };
    // Two busy answers and a success make 3 calls and at least 1500 ms of waiting. With nine busy
    // answers the first call and eight retries use up all nine, after at least 6000 ms, and the
    // success queued behind them is never asked for.
    const std::vector<Row> rows = {
        {"busy twice, then up", 2, VpnStatus::connected, 3},
        {"busy nine times", 9, VpnStatus::error, 9},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::deque<MethodResponse> answers(row.busyAnswers, MethodResponse::error("VPN_BUSY", "still stopping"));
        answers.push_back(MethodResponse::success(true));
        m_host.script("startVpn", answers);
        // The host's count runs on from row to row, so each row looks at the difference.
        const int callsBefore = m_host.count("startVpn");
        const std::chrono::milliseconds began = m_timers->now();
        ASSERT_TRUE(connectTo("jp-1"));
        EXPECT_EQ(state().status(), row.outcome);
        EXPECT_EQ(m_host.count("startVpn") - callsBefore, row.startCalls);
        EXPECT_GE(m_timers->now() - began, std::min(row.busyAnswers, 8) * 750ms);
        if (row.outcome == VpnStatus::error) {
            EXPECT_EQ(state().transitions().first().reason, "tun_start_failed");
            EXPECT_FALSE(m_engine->isRunning());
        }
        // Brings the state back to disconnected for the next row. connectTo takes a leftover error
        // or connection for the end of an attempt and could return before the new one has begun.
        runTask(vpn().disconnect(DisconnectReason::user));
    }
}

TEST_F(ConnectChainTest, AHostErrorThatIsNoPlatformErrorStillUnwindsTheAttempt)
{
    // This answer is neither a success nor an error with a code, yet it has to end in the same
    // cleanup as a refused start. The engine is checked because a failed tunnel start must not
    // leave the proxy running.
    m_host.script("startVpn", {MethodResponse::notImplemented()});
    ASSERT_TRUE(connectTo("jp-1"));
    EXPECT_EQ(state().status(), VpnStatus::error) << "never left connecting with the engine running";
    EXPECT_EQ(state().transitions().first().reason, "tun_start_failed");
    EXPECT_FALSE(m_engine->isRunning());
    ASSERT_TRUE(pump([this] { return !sessionEnds("s-1").isEmpty(); }));
    EXPECT_EQ(endBody("s-1")["failureCode"], "TUN_START_FAILED");
}

// The points at which the attempt is suspended when the disconnect arrives. A new value needs a
// case in the switch below and an entry in the instantiation. Without the case, waiting stays
// empty and calling it throws.
enum class Await { engineStart, tun2socksPath, hostStart, connectProbe, probeRetryWait };

class DisconnectDuringAttemptTest : public ConnectChainTest, public testing::WithParamInterface<Await> {};

TEST_P(DisconnectDuringAttemptTest, LeavesNothingRunningAndEndsTheSessionOnce)
{
    const Await await = GetParam();
    // Tells when the attempt has reached the chosen point. The holds are set before the connect
    // starts, since otherwise the attempt could run past them.
    std::function<bool()> waiting;
    switch (await) {
    case Await::engineStart:
        m_engine->hold(Step::start);
        waiting = [this] { return m_engine->isHeld(Step::start); };
        break;
    case Await::tun2socksPath:
        m_engine->hold(Step::tun2socksPath);
        waiting = [this] { return m_engine->isHeld(Step::tun2socksPath); };
        break;
    case Await::hostStart:
        m_host.hold("startVpn");
        waiting = [this] { return m_host.heldCount("startVpn") == 1; };
        break;
    case Await::connectProbe:
        m_engine->hold(Step::connectProbe);
        waiting = [this] { return m_engine->isHeld(Step::connectProbe); };
        break;
    case Await::probeRetryWait:
        // Nothing is held here. The first probe times out and the second would succeed, so the
        // disconnect has to fall into the pause between them, when exactly one probe has been
        // counted.
        m_engine->scriptConnectProbes("jp-1", {timedOut, ProbeResult{std::nullopt, 50}});
        waiting = [this] { return m_engine->connectProbes() == 1; };
        break;
    }
    const Server first = node("jp-1");
    spawnDetached([this, first]() -> QCoro::Task<> { co_await vpn().connect(first); });
    ASSERT_TRUE(pump(waiting, 10s));
    // The session id comes over a real socket, apart from the held step. This wait and the settle
    // after it run the loop without moving virtual time, so the retry pause cannot run out before
    // the disconnect.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_sessions == 1; }));
    settle();

    // Detached because the disconnect may itself have to wait for the held step, which is released
    // only below. Starting it first means that the step completes into an attempt that has already
    // been given up.
    spawnDetached([this]() -> QCoro::Task<> { co_await vpn().disconnect(DisconnectReason::user); });
    // One of these points is in use per run. Releasing the others as well lets the same lines
    // serve every parameter.
    m_engine->release(Step::start);
    m_engine->release(Step::tun2socksPath);
    m_engine->release(Step::connectProbe);
    // The host reports that the tunnel did start, the harder case: the abandoned attempt now has a
    // tunnel that must be stopped.
    m_host.answerHeld("startVpn", MethodResponse::success(true));
    ASSERT_TRUE(pump([this] { return state().status() == VpnStatus::disconnected && !sessionEnds("s-1").isEmpty(); }));
    // Gives a leftover retry or a second session end time to show itself before the final checks.
    advance(5s);

    EXPECT_EQ(state().status(), VpnStatus::disconnected);
    EXPECT_FALSE(m_engine->isRunning());
    EXPECT_TRUE(tunnelStopped()) << "a tunnel the stale attempt started is stopped by it";
    EXPECT_EQ(sessionEnds("s-1").size(), 1);
    const VpnState finalState = state();
    for (const VpnTransition &transition : finalState.transitions())
        EXPECT_NE(transition.to, VpnStatus::connected);
}

// Runs the test once for each value, so a failure names the point of suspension by its index, from
// 0 for engineStart to 4 for probeRetryWait.
INSTANTIATE_TEST_SUITE_P(EachAwait, DisconnectDuringAttemptTest,
                         testing::Values(Await::engineStart, Await::tun2socksPath, Await::hostStart,
                                         Await::connectProbe, Await::probeRetryWait));

TEST_F(ConnectChainTest, AConnectedSessionIsConfirmedWithTheProbeLatency)
{
    ASSERT_TRUE(connectTo("jp-1"));
    ASSERT_TRUE(isConnectedTo("jp-1"));
    ASSERT_TRUE(pump([this] { return !m_backend.requestsTo("PATCH", api("/sessions/s-1/connected")).isEmpty(); }));
    // 50 is the latency that the unscripted engine answers with, so the number sent is the one the
    // connect probe measured.
    EXPECT_EQ(m_backend.requestsTo("PATCH", api("/sessions/s-1/connected")).first().body, R"({"latencyMs":50})");
    EXPECT_EQ(m_container->read(selectedServerProvider)->id, "jp-1");
}

TEST_F(ConnectChainTest, EngineDeathWhileConnectedFailsOverAfterThreeProbes)
{
    ASSERT_TRUE(connectTo("jp-1"));
    ASSERT_TRUE(isConnectedTo("jp-1"));
    // Lets outstanding replies come in, so that the session is known before the engine dies.
    settle();
    m_engine->killRunning();
    // Both conditions are needed. Right after the kill the state still says connected, so the
    // status alone would be true before the failover has begun.
    ASSERT_TRUE(pump([this] { return startedNodes().size() == 2 && state().status() == VpnStatus::connected; }));
    EXPECT_TRUE(isConnectedTo("jp-2"));
    // Three probes go unanswered before the node is given up. The session end reports the same
    // figures, three probes with three lost, which is 100 percent.
    EXPECT_EQ(m_engine->livenessProbes(), 3);
    ASSERT_TRUE(pump([this] { return !sessionEnds("s-1").isEmpty(); }));
    EXPECT_EQ(endBody("s-1")["disconnectReason"], "TUNNEL_STALL");
    EXPECT_EQ(endBody("s-1")["probeCount"], 3);
    EXPECT_EQ(endBody("s-1")["lossPct"], 100);
}

TEST_F(ConnectChainTest, FailedProbesFailOverOnlyWhileTheComputerHasANetwork)
{
    struct Row {
        const char *name;
        QStringList kinds;
        QString uplinkKey;
        bool failsOver;
    };
    // The connectivity kinds and the uplink key change together. In the second row no network but
    // the tunnel is left and the host knows no uplink, so failed probes say nothing about the
    // node.
    const std::vector<Row> rows = {
        {"network up", {"ethernet"}, "eth0|10.0.0.1", true},
        {"network down", {"vpn"}, "none", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(connectTo("jp-1"));
        ASSERT_TRUE(isConnectedTo("jp-1"));
        m_engine->scriptLivenessProbes("jp-1", {std::nullopt});
        m_connectivity->set(row.kinds);
        m_host.script("getUplinkKey", {MethodResponse::success(row.uplinkKey)});
        const int probesBefore = m_engine->livenessProbes();
        const qsizetype startsBefore = startedNodes().size();
        // The result is ignored because either condition is a valid end, and the checks below
        // decide which was right. Four probes are one more than the three that bring about a
        // failover when the engine dies, so reaching four without a new start shows that it is
        // being held back.
        pump([&] { return m_engine->livenessProbes() - probesBefore >= 4 || startedNodes().size() > startsBefore; },
             90s);
        EXPECT_EQ(startedNodes().size() > startsBefore, row.failsOver) << startedNodes().join(',').toStdString();
        if (!row.failsOver) {
            EXPECT_TRUE(isConnectedTo("jp-1")) << "an outage of the computer's own network is no node fault";
            EXPECT_GE(m_engine->livenessProbes() - probesBefore, 4);
        }
        // Scripts and connectivity outlast a row, so the connection is closed and the fakes go
        // back to healthy answers before the next one.
        runTask(vpn().disconnect(DisconnectReason::user));
        m_engine->scriptLivenessProbes("jp-1", {40});
        m_engine->scriptLivenessProbes("jp-2", {40});
        m_connectivity->set({"ethernet"});
        m_host.script("getUplinkKey", {MethodResponse::success(QStringLiteral("eth0|10.0.0.1"))});
    }
}

TEST_F(ConnectChainTest, HealthyDownloadsNeedNoProbe)
{
    // Sets the growth to 204'800 bytes. Downloads that keep arriving already show that the tunnel
    // works, so a whole minute passes without a liveness probe.
    m_engine->setCounterGrowth(200 * 1024);
    ASSERT_TRUE(connectTo("jp-1"));
    advance(60s);
    EXPECT_EQ(m_engine->livenessProbes(), 0);
    EXPECT_GT(state().downloadBytes(), 0);
    EXPECT_TRUE(state().downloadSpeed());
}

TEST_F(ConnectChainTest, TheTunnelProcessDyingGivesOneDisconnectWithItsReason)
{
    ASSERT_TRUE(connectTo("jp-1"));
    // Waits until the backend has heard of the connection, so that the later end belongs to a
    // session it knows as connected.
    ASSERT_TRUE(pump([this] { return !m_backend.requestsTo("PATCH", api("/sessions/s-1/connected")).isEmpty(); }));
    m_host.emitEvent("vpn_disconnected");
    ASSERT_TRUE(pump([this] { return state().status() == VpnStatus::disconnected && !sessionEnds("s-1").isEmpty(); }));
    // The host may report the same death twice. The second event must add neither a transition nor
    // a session end, and the three seconds that follow give it time to do so.
    m_host.emitEvent("vpn_disconnected");
    advance(3s);
    EXPECT_EQ(state().transitions().first().reason, "tun2socks_exit");
    EXPECT_EQ(std::count_if(state().transitions().begin(), state().transitions().end(),
                            [](const VpnTransition &transition) { return transition.to == VpnStatus::disconnected; }),
              1);
    EXPECT_EQ(sessionEnds("s-1").size(), 1);
    EXPECT_EQ(endBody("s-1")["disconnectReason"], "TUN_DIED");
    EXPECT_FALSE(m_engine->isRunning());
    // The same event is named differently in each place: tun2socks_exit in the state, TUN_DIED in
    // the session end and tun2socks_unexpected_exit in the telemetry.
    ASSERT_TRUE(pump([this] { return !m_backend.requestsTo("POST", api("/crash-reports")).isEmpty(); }));
    EXPECT_EQ(Json::parse(m_backend.requestsTo("POST", api("/crash-reports")).first().body.toStdString())["reason"],
              "tun2socks_unexpected_exit");
}

TEST_F(ConnectChainTest, UplinkChangesReconnectFiveTimesInTenMinutesThenTheTunnelStays)
{
    ASSERT_TRUE(connectTo("jp-1"));
    const QStringList keys = {"eth0|10.0.0.1", "wlan0|192.0.2.1"};
    for (int change = 1; change <= 6; ++change) {
        SCOPED_TRACE(change);
        ASSERT_TRUE(isConnectedTo("jp-1"));
        // A round reports two different keys in turn. Round 1 gives keys[1] and then keys[0],
        // round 2 gives keys[0] and then keys[1], so each round opens with the key on which the
        // previous one closed and then changes it.
        m_host.script("getUplinkKey", {MethodResponse::success(keys[change % 2])});
        m_connectivity->change({"ethernet"});
        settle();
        m_host.script("getUplinkKey", {MethodResponse::success(keys[(change + 1) % 2])});
        m_connectivity->change({"ethernet"});
        settle();
        // 1500 ms is short of the debounce, and settle moves no virtual time, so the number of
        // starts still equals the round.
        advance(1500ms);
        EXPECT_EQ(startedNodes().size(), change) << "the 2 s debounce has not run out yet";
        // Not asserted, because the sixth round is meant to run into the limit: no seventh start
        // ever comes.
        pump([&] { return startedNodes().size() == change + 1 && state().status() == VpnStatus::connected; }, 10s);
        // Rounds 1 to 5 each add a start, which takes the count from 1 to 6. In round 6 the
        // allowance of five reconnects is used up and the count stays at 6.
        EXPECT_EQ(startedNodes().size(), change < 6 ? change + 1 : 6);
    }
    EXPECT_TRUE(isConnectedTo("jp-1"));
    EXPECT_EQ(transitionReasons().count("auto_reconnect"), 5);
    // The whole run fits into ten minutes of virtual time, so no early reconnect has dropped out
    // of the window by the sixth round.
    EXPECT_LE(m_timers->now(), 600s);
}

TEST_F(ConnectChainTest, AUserWhoActsDuringTheReconnectPauseWins)
{
    struct Row {
        const char *name;
        std::function<void()> act;
    };
    // The sign-out comes last: it leaves nobody signed in.
    const std::vector<Row> rows = {
        {"a disconnect", [this] { runTask(vpn().disconnect(std::nullopt)); }},
        {"a sign-out", [this] { runTask(m_container->notifier(authProvider).logout()); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(connectTo("jp-1"));
        // Taken after the connection is up, so it includes that start, and one more would be the
        // reconnect.
        const int startsBefore = int(m_engine->starts().size());
        m_host.script("getUplinkKey", {MethodResponse::success(QStringLiteral("eth0|10.0.0.1"))});
        m_connectivity->change({"ethernet"});
        settle();
        m_host.script("getUplinkKey", {MethodResponse::success(QStringLiteral("wlan0|192.0.2.1"))});
        m_connectivity->change({"wifi"});
        settle();
        // The tunnel is down now but the reconnect has not begun. The flag checked next tells this
        // pause from an ordinary disconnect, and the user acts inside it.
        ASSERT_TRUE(pump([this] { return state().status() == VpnStatus::disconnected; }, 5s));
        EXPECT_TRUE(state().isAutoReconnect());
        row.act();
        // Long enough for a pending reconnect to have gone through, so an unchanged count means
        // that it was cancelled and not merely late.
        advance(10s);
        EXPECT_EQ(int(m_engine->starts().size()), startsBefore) << "the reconnect did not override the user";
        EXPECT_NE(state().status(), VpnStatus::connected);
    }
}

TEST_F(ConnectChainTest, QuotaCutOffEndsTheSessionAndShowsItsReason)
{
    ASSERT_TRUE(connectTo("jp-1"));
    ASSERT_TRUE(pump([this] { return !m_backend.requestsTo("PATCH", api("/sessions/s-1/connected")).isEmpty(); }));
    // Called twice in a row. The second call finds the connection already cut off and must leave
    // both the transitions and the session ends at one.
    runTask(vpn().handleQuotaCutoff());
    runTask(vpn().handleQuotaCutoff());
    EXPECT_EQ(state().status(), VpnStatus::error);
    EXPECT_EQ(state().errorMessage(), "vpnErrorQuotaExceeded");
    EXPECT_EQ(state().transitions().first().reason, "quota_exceeded");
    EXPECT_EQ(transitionReasons().count("quota_exceeded"), 1) << "a second cut-off does nothing";
    EXPECT_FALSE(m_engine->isRunning());
    EXPECT_TRUE(tunnelStopped());
    ASSERT_TRUE(pump([this] { return !sessionEnds("s-1").isEmpty(); }));
    EXPECT_EQ(endBody("s-1")["disconnectReason"], "QUOTA_EXCEEDED");
    EXPECT_EQ(sessionEnds("s-1").size(), 1);
}

TEST_F(ConnectChainTest, AWithdrawnNodeIsDrainedToAnotherOfItsCountry)
{
    ASSERT_TRUE(connectTo("jp-1"));
    ASSERT_TRUE(pump([this] { return !m_backend.requestsTo("PATCH", api("/sessions/s-1/connected")).isEmpty(); }));
    Json nodes = defaultNodes();
    // Index 0 is jp-1, the node in use. No probe fails in this test: the refreshed list alone
    // makes the chain move.
    nodes[0]["likelyBlocked"] = true;
    serveNodes(nodes);
    runTask(m_container->notifier(serverListProvider).fetch());
    ASSERT_TRUE(pump([this] { return isConnectedTo("jp-2"); }));
    ASSERT_TRUE(pump([this] { return !sessionEnds("s-1").isEmpty(); }));
    EXPECT_EQ(endBody("s-1")["disconnectReason"], "NODE_DRAINED");
}

TEST_F(ConnectChainTest, ADisconnectDuringTheDrainsTeardownStopsTheDrain)
{
    ASSERT_TRUE(connectTo("jp-1"));
    settle();
    Json nodes = defaultNodes();
    nodes[0]["likelyBlocked"] = true;
    serveNodes(nodes);
    // Keeps the drain waiting in the teardown of the old tunnel, so the disconnect can arrive
    // between the stop and the next connect.
    m_host.hold("stopVpn");
    runTask(m_container->notifier(serverListProvider).fetch());
    ASSERT_TRUE(pump([this] { return m_host.heldCount("stopVpn") == 1; }, 2s));
    // Detached, because the host's stop is still held and the answer comes only further down.
    spawnDetached([this]() -> QCoro::Task<> { co_await vpn().disconnect(DisconnectReason::user); });
    settle();
    // The drain resumes here and has to notice that the user has disconnected in the meantime. The
    // ten seconds after it would be enough for a connection to jp-2 to show.
    m_host.answerHeld("stopVpn", MethodResponse::success(ChannelValue()));
    advance(10s);
    EXPECT_EQ(state().status(), VpnStatus::disconnected);
    EXPECT_EQ(startedNodes(), QStringList({"jp-1"})) << "the drain must not connect over the user's disconnect";
    EXPECT_FALSE(m_engine->isRunning());
}

TEST_F(ConnectChainTest, AParkedSessionEndBelongsToItsOwnAttempt)
{
    // The first attempt fails while no session id is known: its end is parked.
    m_sessionStartsFail = true;
    // The engine fails to start while the backend refuses the session, so there is a failure to
    // report but no session to report it for.
    m_engine->failStartOf("jp-1");
    ASSERT_TRUE(connectTo("jp-1"));
    ASSERT_EQ(state().status(), VpnStatus::error);
    settle();

    // The next attempt is abandoned by a disconnect without reason; its late id must end plainly.
    m_sessionStartsFail = false;
    m_engine->hold(Step::start);
    const Server second = node("jp-2");
    spawnDetached([this, second]() -> QCoro::Task<> { co_await vpn().connect(second); });
    ASSERT_TRUE(pump([this] { return m_engine->isHeld(Step::start); }, 10s));
    // Refused starts are not counted, so 1 means that the second attempt has its id. That id is
    // s-1, although it is the second attempt of the test.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_sessions == 1; }));
    settle();
    // Runs to its end while the engine start is still held, so the disconnect does not depend on
    // the abandoned attempt finishing.
    runTask(vpn().disconnect(std::nullopt));
    m_engine->release(Step::start);
    ASSERT_TRUE(pump([this] { return !sessionEnds("s-1").isEmpty(); }));
    // No reason was given, so the end is plain and its reason is UNKNOWN. A FAILED outcome here
    // would mean that the first attempt's parked end had been attached to this session.
    EXPECT_EQ(endBody("s-1")["outcome"], "ENDED");
    EXPECT_EQ(endBody("s-1")["disconnectReason"], "UNKNOWN");
    EXPECT_FALSE(endBody("s-1").contains("failureCode")) << "the other attempt's failure is not reported here";
}

TEST_F(ConnectChainTest, AQuotaUsedUpIsCheckedBeforeConnecting)
{
    Json user = userJson();
    user["bytesUsed"] = 100;
    user["bytesQuota"] = 100;
    user["quotaExceeded"] = true;
    // Replaces the fixture's answer, which says that the quota is not exceeded. All 100 of 100
    // bytes are used.
    m_backend.route("GET", api("/users/me"), FakeReply::json(200, QByteArray::fromStdString(user.dump())));
    runTask(m_container->notifier(authProvider).refreshMe());
    // Makes sure that the new figures have reached the signed-in user before the connect, which is
    // judged by them.
    ASSERT_EQ(m_container->read(authProvider).user()->bytesQuota, 100);
    ASSERT_TRUE(connectTo("jp-1"));
    EXPECT_EQ(state().status(), VpnStatus::error);
    EXPECT_EQ(state().errorMessage(), "vpnErrorQuotaExceeded");
    // The refusal comes before the engine is touched, so there is nothing to clean up.
    EXPECT_TRUE(m_engine->starts().isEmpty());
}

}  // namespace
