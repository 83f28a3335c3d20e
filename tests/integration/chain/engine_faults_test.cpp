// How the engine stays bounded and exact when the failover, the drain, the mode reconnect, the
// network watch, the window's lifecycle and a sign-out meet a connection.
#include "integration/chain/connect_chain_fixture.h"

#include "models/app_mode_config.h"
#include "providers/app_mode_providers.h"
#include "providers/auth_notifier.h"
#include "services/app_mode_service.h"
#include "services/qt_connectivity_source.h"
#include "services/vpn_channel_service.h"

#include <gtest/gtest.h>

#include <memory>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

using Step = ScriptedProxyEngine::Step;

// The helpers read what the fake backend and the fake host recorded, so a test can check the
// requests and calls that really went out and not only the state the client shows.
class EngineFaultsTest : public ConnectChainTest {
protected:
    QList<RecordedRequest> confirmations(const QString &sessionId) const
    {
        return m_backend.requestsTo("PATCH", api("/sessions/") + sessionId + QStringLiteral("/connected"));
    }

    // True as soon as one confirmation has been recorded, false if the pump gives up first. It
    // doesn't notice duplicates, so a test that cares about them has to count the confirmations
    // itself.
    bool sessionConfirmed(const QString &sessionId)
    {
        return pump([&] { return !confirmations(sessionId).isEmpty(); });
    }

    // Every session the backend started has exactly one end.
    void expectEverySessionEndedOnce()
    {
        // Session ids are numbered from 1 in the order the backend hands them out, so the counter
        // alone gives every id: with two sessions, s-1 and s-2. With no session at all nothing is
        // checked.
        for (int session = 1; session <= m_sessions; ++session) {
            const QString id = QStringLiteral("s-%1").arg(session);
            EXPECT_EQ(sessionEnds(id).size(), 1) << id.toStdString();
        }
    }

    ChannelMap lastTunnelStart() const
    {
        // Walks backwards so that the latest start wins over those of earlier connections. The
        // index is signed, so it can reach -1 and the loop also ends for an empty call list.
        for (qsizetype index = m_host.calls().size() - 1; index >= 0; --index) {
            const RecordingVpnHost::Call &call = m_host.calls()[index];
            if (call.method == QLatin1String("startVpn") && call.arguments.asMap())
                return *call.arguments.asMap();
        }
        // ASSERT macros can't be used in a function that returns a value, so the failure is
        // recorded and an empty map goes back to the caller.
        ADD_FAILURE() << "no tunnel start";
        return {};
    }

    static QString text(const ChannelMap &map, const char *key)
    {
        const ChannelValue *value = map.find(QLatin1String(key));
        // A missing key and a value that isn't text both give an empty string, so a comparison in
        // a test fails instead of dereferencing null.
        return value && value->asText() ? *value->asText() : QString();
    }

    void changeUplinkTo(const char *key)
    {
        // The key is scripted before the change is announced, so a read set off by the change
        // already finds the new value.
        m_host.script("getUplinkKey", {MethodResponse::success(QString::fromLatin1(key))});
        m_connectivity->change({"ethernet"});
        settle();
    }
};

TEST_F(EngineFaultsTest, RotatingCredentialsRetryEachNodeOnceAndTheChainStillEnds)
{
    // Every list fetch hands out new credentials for every node.
    const auto fetches = std::make_shared<int>(0);
    // The count is shared through a pointer because the handler is const and stored as a copy.
    // Only the uuid changes between fetches: jp-1 gets jp-1-1 on the first and jp-1-2 on the
    // second, while its id stays the same.
    m_backend.route("GET", api("/nodes/connect"), [fetches](const RecordedRequest &) {
        Json nodes = defaultNodes();
        ++*fetches;
        for (Json &node : nodes)
            node["uuid"] = node["id"].get<std::string>() + "-" + std::to_string(*fetches);
        return FakeReply::json(200, nodeListBody(nodes));
    });
    for (const char *id : {"jp-1", "jp-2", "jp-3"})
        m_engine->scriptConnectProbes(id, {timedOut});

    // True here means that the attempt came to an end, not that it connected; the outcome is
    // checked by the status below.
    ASSERT_TRUE(connectTo("jp-1")) << "the chain never ended: " << startedNodes().join(',').toStdString();
    EXPECT_EQ(state().status(), VpnStatus::error);
    EXPECT_EQ(state().errorMessage(), "vpnErrorAllNodesFailed");
    EXPECT_EQ(state().transitions().first().reason, "failover_exhausted");
    const QStringList started = startedNodes();
    EXPECT_EQ(started.count("jp-1"), 2) << "the node with new credentials may be tried once more";
    for (const char *id : {"jp-2", "jp-3"})
        EXPECT_LE(started.count(id), 2) << id;
    // Three nodes with at most two starts each give the bound of 6. The exact number may be lower,
    // but each start must have opened its own session.
    EXPECT_LE(started.size(), 6);
    EXPECT_EQ(m_sessions, started.size());
    EXPECT_FALSE(m_engine->isRunning());
    EXPECT_TRUE(tunnelStopped());
}

TEST_F(EngineFaultsTest, AStallFailoverWhoseListWithdrawsTheNodeConnectsOnce)
{
    ASSERT_TRUE(connectTo("jp-1"));
    ASSERT_TRUE(sessionConfirmed(QStringLiteral("s-1")));
    // The backend withdraws the dead node by the time the failover fetches the list again.
    Json nodes = defaultNodes();
    nodes[0]["likelyBlocked"] = true;
    // The new list has to be in place before the engine dies, or the failover could still fetch
    // the old one.
    serveNodes(nodes);
    m_engine->killRunning();
    ASSERT_TRUE(pump([this] { return isConnectedTo("jp-2"); }, 5min));
    // Leaves time for a surplus reconnect or session to show up in the counts below.
    advance(10s);

    EXPECT_TRUE(isConnectedTo("jp-2"));
    EXPECT_EQ(startedNodes(), QStringList({"jp-1", "jp-2"}));
    EXPECT_EQ(m_sessions, 2) << "one session per connection";
    ASSERT_TRUE(pump([this] { return !sessionEnds("s-1").isEmpty(); }));
    EXPECT_EQ(endBody("s-1")["disconnectReason"], "TUNNEL_STALL");
    EXPECT_EQ(sessionEnds("s-1").size(), 1);
    EXPECT_EQ(telemetryReports("connect_stall_no_traffic"), 1);
    EXPECT_EQ(telemetryReports("node_unavailable_drain"), 0) << "a failover is no drain";
}

TEST_F(EngineFaultsTest, AModeChangeArmedWhileConnectingEndsTheFirstSessionOnce)
{
    // The first session's id comes back late, while the mode reconnect is tearing down.
    m_backend.route("POST", api("/sessions/start"), [this](const RecordedRequest &) {
        // The number is taken when the request arrives, not when the reply is delivered, so the
        // delayed first session is still s-1.
        const int session = ++m_sessions;
        const FakeReply reply = FakeReply::json(
            201, QByteArray::fromStdString(Json{{"sessionId", "s-" + std::to_string(session)}}.dump()));
        return session == 1 ? reply.after(3000ms) : reply;
    });
    m_engine->hold(Step::start);
    const Server first = node("jp-1");
    // Spawned and not awaited, because the engine's start is held and the connect can't finish
    // until the test releases it.
    spawnDetached([this, first]() -> QCoro::Task<> { co_await vpn().connect(first); });
    ASSERT_TRUE(pump([this] { return m_engine->isHeld(Step::start); }, 10s));
    runTask(vpn().reconnectForModeChange());
    ASSERT_EQ(state().status(), VpnStatus::connecting) << "the change waits for the attempt";

    // Held before the engine is released: the mode reconnect stops the tunnel soon after the
    // connection is up, and a later hold could miss that stop.
    m_host.hold("stopVpn");
    m_engine->release(Step::start);
    ASSERT_TRUE(pump([this] { return m_host.heldCount("stopVpn") == 1; }, 10s)) << "connected, then the mode reconnect";
    // The late id may lead to a confirmation or directly to an end; both are accepted here, which
    // is why the confirmations of s-1 are only bounded by one further down.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !sessionEnds("s-1").isEmpty() || !confirmations("s-1").isEmpty(); }, 20000));
    m_host.answerHeld("stopVpn", MethodResponse::success(ChannelValue()));
    // The session count is part of the condition because the first connection was to jp-1 as well.
    ASSERT_TRUE(pump([this] { return isConnectedTo("jp-1") && m_sessions == 2; }));
    ASSERT_TRUE(sessionConfirmed(QStringLiteral("s-2")));
    advance(5s);

    EXPECT_EQ(sessionEnds("s-1").size(), 1) << "the first session is ended";
    EXPECT_EQ(endBody("s-1")["disconnectReason"], "MODE_CHANGE");
    EXPECT_LE(confirmations("s-1").size(), 1);
    EXPECT_EQ(confirmations("s-2").size(), 1);
    EXPECT_TRUE(sessionEnds("s-2").isEmpty());
}

TEST_F(EngineFaultsTest, AnUplinkChangeProbesIpv6AgainAndChangesNothingElse)
{
    ASSERT_TRUE(connectTo("jp-1"));
    settle();
    const int connectsBefore = m_ipv6Connects;
    changeUplinkTo("eth0|10.0.0.1");
    changeUplinkTo("wlan0|192.0.2.1");
    EXPECT_EQ(m_ipv6Connects - connectsBefore, 3) << "one probe, to each of the three addresses";
    // Two starts are the original connection and a single reconnect, although two changes were
    // announced.
    ASSERT_TRUE(pump([this] { return startedNodes().size() == 2 && state().status() == VpnStatus::connected; }, 10s));
    EXPECT_FALSE(state().usingIpv6());
}

TEST_F(EngineFaultsTest, StatisticsSlowDownWhileTheWindowIsAwayAndComeBackWithIt)
{
    m_engine->setCounterGrowth(1000);
    ASSERT_TRUE(connectTo("jp-1"));
    advance(3s);

    m_lifecycle->set(AppLifecycleState::paused);
    // Both baselines are taken after the pause, so work done while pausing isn't charged to the
    // background time.
    const int readsAtPause = m_engine->counterReads();
    const int probesAtPause = m_engine->livenessProbes();
    advance(90s);
    // 90 s at one read every 20 s is 4.5, so 4 or 5 reads depending on where the interval begins.
    EXPECT_LE(m_engine->counterReads() - readsAtPause, 5) << "one read every 20 s";
    EXPECT_GE(m_engine->counterReads() - readsAtPause, 4);
    EXPECT_LE(m_engine->livenessProbes() - probesAtPause, 3) << "the liveness cadence is 30 s in the background";

    const qint64 downloadedAway = state().downloadBytes();
    m_lifecycle->set(AppLifecycleState::resumed);
    settle();
    const int readsAtResume = m_engine->counterReads();
    EXPECT_GE(readsAtResume - readsAtPause, 5) << "coming back reads at once";
    EXPECT_GE(state().downloadBytes(), downloadedAway);
    advance(10s);
    // Ten seconds give ten reads, less one for where the interval begins. The probes below follow
    // the same sum: 60 s at 15 s is 4, less one is 3.
    EXPECT_GE(m_engine->counterReads() - readsAtResume, 9) << "one read a second again";
    const int probesAtResume = m_engine->livenessProbes();
    advance(60s);
    EXPECT_GE(m_engine->livenessProbes() - probesAtResume, 3) << "every 15 s in the foreground";
}

TEST_F(EngineFaultsTest, DisposalSendsTheHostStopWithoutWaitingForTheEngineStop)
{
    ASSERT_TRUE(connectTo("jp-1"));
    settle();
    const int hostStopsBefore = m_host.count("stopVpn");
    // With the engine's stop held, a host stop that waited for it could not arrive before the
    // release below.
    m_engine->hold(Step::stop);
    m_container.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_host.count("stopVpn") > hostStopsBefore; }, 5000))
        << "the host's stop waited for the engine's";
    m_engine->release(Step::stop);
}

TEST_F(EngineFaultsTest, EachAttemptLoadsTheStoredAppMode)
{
    // The screen's copy of the app mode is loaded; a change reaches the store behind its back.
    m_container->read(appModeProvider);
    settle();
    AppModeConfig stored;
    stored.splitMode = SplitMode::exclude;
    stored.splitApps = {QStringLiteral("firefox")};
    AppModeService(m_preferences).save(stored);

    ASSERT_TRUE(connectTo("jp-1"));
    const ChannelMap start = lastTunnelStart();
    EXPECT_EQ(text(start, "splitMode"), "exclude");
}

TEST_F(EngineFaultsTest, SixUplinkChangesThirteenSecondsApartGiveFiveReconnectsAndTheTunnelStays)
{
    m_host.script("getUplinkKey", {MethodResponse::success(QStringLiteral("eth0|10.0.0.1"))});
    ASSERT_TRUE(connectTo("jp-1"));
    const char *keys[] = {"eth0|10.0.0.1", "wlan0|192.0.2.1"};
    for (int change = 1; change <= 6; ++change) {
        SCOPED_TRACE(change);
        advance(13s);
        ASSERT_TRUE(isConnectedTo("jp-1"));
        // The index alternates, starting with 1: change 1 moves to wlan0, change 2 back to eth0.
        // The connection began on eth0, so every change brings a key different from the one
        // before.
        changeUplinkTo(keys[change % 2]);
        // The result is ignored on purpose. For the sixth change the condition asks for seven
        // starts, which must not happen, so the wait runs out and the next line checks that the
        // count stayed at 6: one connect and five reconnects.
        pump([&] { return startedNodes().size() == change + 1 && state().status() == VpnStatus::connected; }, 10s);
        EXPECT_EQ(startedNodes().size(), change < 6 ? change + 1 : 6) << "one change, one reconnect";
    }
    advance(10s);
    EXPECT_TRUE(isConnectedTo("jp-1")) << "the budget is spent: the tunnel stays";
    EXPECT_EQ(transitionReasons().count("auto_reconnect"), 5);
}

TEST_F(EngineFaultsTest, AGatewayChangeBeforeTheFirstUplinkPollStillReconnects)
{
    // Where no system service reports network changes, the polled uplink key is the only source.
    const std::shared_ptr<VpnChannelService> channel = m_parts->channel;
    m_parts->connectivity = std::make_shared<QtConnectivitySource>(
        [channel]() -> QCoro::Task<std::optional<QString>> { co_return co_await channel->getUplinkKey(); }, m_timers);
    ASSERT_TRUE(connectTo("jp-1"));
    // Short enough that the gateway moves before the poll has read anything, so the change can
    // only be noticed against a key taken earlier.
    advance(1s);
    m_host.script("getUplinkKey", {MethodResponse::success(QStringLiteral("eth0|10.0.0.254"))});

    EXPECT_TRUE(pump([&] { return startedNodes().size() == 2 && state().status() == VpnStatus::connected; }, 30s))
        << "the gateway moved before the poll's first reading";
    EXPECT_EQ(transitionReasons().count("auto_reconnect"), 1);
    // If the old gateway were still the baseline, further polls in this time would set off another
    // reconnect.
    advance(30s);
    EXPECT_EQ(startedNodes().size(), 2) << "the new gateway is the next connection's baseline";
}

TEST_F(EngineFaultsTest, SigningOutWhileConnectedIsAUserDisconnect)
{
    ASSERT_TRUE(connectTo("jp-1"));
    ASSERT_TRUE(sessionConfirmed(QStringLiteral("s-1")));
    runTask(m_container->notifier(authProvider).logout());
    advance(10s);

    // Kept whole: a loop over the transitions of a temporary state would read freed memory.
    const auto ended = state();
    EXPECT_EQ(ended.status(), VpnStatus::disconnected);
    // Looks through the recorded transitions and not just the final status, since an error passed
    // through on the way would be hidden by the later disconnect.
    for (const VpnTransition &transition : ended.transitions())
        EXPECT_NE(transition.to, VpnStatus::error) << transition.reason.value_or(QString()).toStdString();
    ASSERT_TRUE(pump([this] { return !sessionEnds("s-1").isEmpty(); }));
    EXPECT_EQ(endBody("s-1")["disconnectReason"], "USER");
    expectEverySessionEndedOnce();
    EXPECT_EQ(startedNodes(), QStringList({"jp-1"}));
    EXPECT_EQ(telemetryReports("node_unavailable_drain"), 0);
    EXPECT_FALSE(m_engine->isRunning());
    EXPECT_TRUE(tunnelStopped());
}

}  // namespace
