/*
 * Checks how a node is chosen and what a tap on it leads to. The first tests call plain functions
 * that rank nodes, group them by country and pick the starting tab. The others tap nodes through
 * selectAndConnect, with a connector and dialogs that merely record what they were asked to do. A
 * tap either opens a dialog, reports that nothing is available, or selects the node and connects,
 * after a disconnect if a connection is already under way.
 */
#include "fixtures/stores/in_memory_secure_store.h"
#include "providers/secure_store_provider.h"
#include "providers/select_and_connect.h"
#include "providers/server_list_providers.h"
#include "services/node_choice.h"
#include "services/node_dialogs.h"
#include "services/vpn_connector.h"
#include "state/provider_container.h"
#include "support/run_task.h"
#include "utils/completer.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;

namespace {

// The defaults give a healthy node that can connect, without a score, so a table row spells out
// just what sets its nodes apart.
Server node(const char *id, const char *health = "green", std::optional<double> score = std::nullopt,
            bool likelyBlocked = false, bool connectable = true)
{
    Server server;
    server.id = QString::fromLatin1(id);
    server.country = QStringLiteral("Japan");
    server.countryCode = QStringLiteral("JP");
    server.health = QString::fromLatin1(health);
    server.recommendScore = score;
    server.likelyBlocked = likelyBlocked;
    // Without address, port and user the node cannot connect, though its status and health stay as
    // they are.
    if (connectable) {
        server.ip = QStringLiteral("127.0.0.1");
        server.port = 443;
        server.uuid = QStringLiteral("u");
    }
    return server;
}

TEST(PickBest, OrdersByHealthBlockingScoreLatencyThenPosition)
{
    struct Row {
        const char *name;
        QList<Server> nodes;
        // A node may be missing here or have an empty value for a failed measurement; both rank as
        // unmeasured.
        LatencyMap latencies;
        const char *best;
    };
    // In most rows the expected winner stands second, so simply returning the first node would
    // fail. In "a score beats latency", a answers in 5 but has no score, and b wins with score 1
    // and no measurement: latency is consulted only when the scores do not decide.
    const std::vector<Row> rows = {
        {"only connectable ones compete", {node("a", "green", 9, false, false), node("b", "red")}, {}, "b"},
        {"none connectable: still one", {node("a", "red", {}, false, false), node("b", "green", {}, false, false)}, {}, "b"},
        {"measured beats unmeasured", {node("a"), node("b")}, {{"b", 80}}, "b"},
        {"failed counts as unmeasured", {node("a"), node("b")}, {{"a", std::nullopt}}, "a"},
        {"both unmeasured: the earlier", {node("a"), node("b")}, {}, "a"},
        {"a score beats latency", {node("a"), node("b", "green", 1)}, {{"a", 5}}, "b"},
        {"higher score first", {node("a", "green", 1), node("b", "green", 2)}, {}, "b"},
        {"equal scores: latency", {node("a", "green", 2), node("b", "green", 2)}, {{"a", 90}, {"b", 30}}, "b"},
        {"yellow beats red whatever the score", {node("a", "red", 100), node("b", "yellow")}, {}, "b"},
        {"unknown health ranks with red", {node("a", "grey"), node("b", "red")}, {{"b", 1}}, "b"},
        {"not likely blocked first", {node("a", "green", 9, true), node("b")}, {}, "b"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Server> best = pickBest(row.nodes, row.latencies);
        // Stops the test before best is dereferenced empty.
        ASSERT_TRUE(best);
        EXPECT_EQ(best->id, row.best);
    }
    // An empty list is the one input here that gives no node; a list where none can connect still
    // gave one above.
    EXPECT_FALSE(pickBest({}, {}));
    Server locked = node("locked", "green", 100);
    locked.locked = true;
    Server offline = node("offline", "green", 100);
    offline.status = QStringLiteral("offline");
    // A score of 100 and green health do not help a locked or offline node against a red one that
    // can connect.
    EXPECT_EQ(pickBest({locked, offline, node("plain", "red")}, {})->id, "plain");
}

TEST(GroupByCountry, FirstSeenOrderUpperCasedCodes)
{
    // The code is lower case here and upper case in the third node, so both must fall into one
    // group under "JP".
    Server jp = node("1");
    jp.countryCode = QStringLiteral("jp");
    Server us = node("2");
    us.countryCode = QStringLiteral("US");
    us.country = QStringLiteral("United States");
    Server jp2 = node("3");
    // The group keeps the country name of its first node; this later, different name must not
    // replace it.
    jp2.country = QStringLiteral("日本");
    const QList<CountryGroup> groups = groupByCountry({jp, us, jp2});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].countryCode, "JP");
    EXPECT_EQ(groups[0].countryName, "Japan");
    EXPECT_EQ(groups[0].servers.size(), 2);
    EXPECT_EQ(groups[0].servers[1].id, "3");
    EXPECT_EQ(groups[1].countryCode, "US");
}

TEST(InitialServerTabIndex, PicksTheTabOfTheRole)
{
    EXPECT_EQ(initialServerTabIndex("SVIP", {"VIP", "SVIP"}), 1);
    // No tab matches the role, so the first one is used. The next check shows that a match ignores
    // case.
    EXPECT_EQ(initialServerTabIndex("free", {"VIP", "SVIP"}), 0);
    EXPECT_EQ(initialServerTabIndex("vip", {"FREE", "VIP", "SVIP"}), 1);
}

// Records calls in order and leaves its status alone: connect and disconnect do not change
// current, so a test sets it by hand.
class FakeConnector final : public VpnConnector {
public:
    VpnStatus status() const override { return current; }
    QCoro::Task<void> connect(Server server) override
    {
        calls.append(QStringLiteral("connect ") + server.id);
        co_return;
    }
    QCoro::Task<void> disconnect(DisconnectReason reason) override
    {
        calls.append(QStringLiteral("disconnect ") + disconnectReasonWireName(reason));
        // Stays suspended until the test completes this, which makes the time between disconnect
        // and connect visible. The call is recorded before the wait.
        co_await disconnected.future();
    }

    VpnStatus current = VpnStatus::disconnected;
    QStringList calls;
    Completer<void> disconnected;
};

// Notes which dialog was asked for and for which node; nothing is displayed.
class FakeNodeDialogs final : public NodeDialogs {
public:
    void showFreeBusy(const Server &server) override { shown.append(QStringLiteral("freeBusy ") + server.id); }
    void showPremiumLocked(const Server &server) override { shown.append(QStringLiteral("locked ") + server.id); }
    QStringList shown;
};

class SelectAndConnectTest : public testing::Test {
protected:
    NodeTapOutcome tap(const Server &server)
    {
        // The context is built anew for each tap, but around the same notifier, connector and
        // dialogs, so effects add up across taps.
        return selectAndConnect(NodeTapContext{selection(), m_vpn, m_dialogs}, server);
    }
    SelectedServerNotifier &selection() { return m_container.notifier(selectedServerProvider); }

    // Has to come before the container, which takes it for its override.
    std::shared_ptr<InMemorySecureStore> m_store = std::make_shared<InMemorySecureStore>();
    ProviderContainer m_container{{secureStoreProvider.overrideWithValue(m_store)}};
    std::shared_ptr<FakeConnector> m_vpn = std::make_shared<FakeConnector>();
    FakeNodeDialogs m_dialogs;
};

TEST_F(SelectAndConnectTest, UnavailableNodesOpenTheirDialogOrAreNoneAvailable)
{
    // Both reasons to refuse hold at once. The busy dialog wins, as the recorded "freeBusy busy"
    // shows.
    Server busyAndLocked = node("busy");
    busyAndLocked.freeDisabled = true;
    busyAndLocked.locked = true;
    EXPECT_EQ(tap(busyAndLocked), NodeTapOutcome::dialogShown);
    Server locked = node("locked");
    locked.locked = true;
    EXPECT_EQ(tap(locked), NodeTapOutcome::dialogShown);
    EXPECT_EQ(m_dialogs.shown, QStringList({"freeBusy busy", "locked locked"}));
    // This node is neither busy nor locked, it just cannot connect, so no dialog opens and the
    // outcome alone tells the caller.
    EXPECT_EQ(tap(node("noAddress", "green", {}, false, false)), NodeTapOutcome::noneAvailable);
    EXPECT_TRUE(m_vpn->calls.isEmpty());
    // Refused taps leave the selection empty as well as the connector uncalled.
    EXPECT_EQ(m_container.read(selectedServerProvider), nullptr);
}

TEST_F(SelectAndConnectTest, ConnectsAtOnceOrAfterTheNodeSwitchDisconnect)
{
    flushMicrotasks();
    EXPECT_EQ(tap(node("a")), NodeTapOutcome::connecting);
    // The selection is already set when the tap returns.
    EXPECT_EQ(m_container.read(selectedServerProvider)->id, "a");
    EXPECT_EQ(m_vpn->calls, QStringList({"connect a"}));

    m_vpn->calls.clear();
    // Connecting counts as an active connection too, so the old attempt has to be ended before b
    // can start.
    m_vpn->current = VpnStatus::connecting;
    EXPECT_EQ(tap(node("b")), NodeTapOutcome::connecting);
    EXPECT_EQ(m_vpn->calls, QStringList({"disconnect NODE_SWITCH"})) << "connect waits for the disconnect";
    // Releases the waiting disconnect; the flush then lets the suspended code run on to its
    // connect.
    m_vpn->disconnected.complete();
    flushMicrotasks();
    EXPECT_EQ(m_vpn->calls, QStringList({"disconnect NODE_SWITCH", "connect b"}));
    flushMicrotasks();
    // The selection also reaches the secure store, not just the provider's state.
    EXPECT_TRUE(m_store->entries().contains("selected_server"));
}

}  // namespace
