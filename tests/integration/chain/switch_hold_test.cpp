#include "integration/chain/connect_chain_fixture.h"

#include "providers/auth_notifier.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// What the host is asked while the client changes its own tunnel: a stop that says it is a switch holds
// traffic on the host until a tunnel is up again; a plain stop lets go of it.
class SwitchHoldTest : public ConnectChainTest {
protected:
    // The host's stop and start calls from `from` on: "switch stop", "stop" or "start".
    QStringList tunnelCalls(int from = 0) const
    {
        QStringList calls;
        for (int index = from; index < m_host.calls().size(); ++index) {
            const RecordingVpnHost::Call &call = m_host.calls()[index];
            if (call.method == QLatin1String("startVpn")) {
                calls.append(QStringLiteral("start"));
            } else if (call.method == QLatin1String("stopVpn")) {
                const ChannelMap *arguments = call.arguments.asMap();
                const ChannelValue *switching = arguments ? arguments->find(QStringLiteral("switching")) : nullptr;
                const bool marked = switching && switching->asBool() && *switching->asBool();
                calls.append(marked ? QStringLiteral("switch stop") : QStringLiteral("stop"));
            }
        }
        return calls;
    }

    // Whether the host would still hold traffic after these calls: every start here comes up, and a
    // tunnel that is up or a plain stop ends the hold.
    static bool heldAfter(const QStringList &calls) { return !calls.isEmpty() && calls.last() == QLatin1String("switch stop"); }

    QStringList backendsOfLastSwitchStop() const
    {
        QStringList urls;
        for (const RecordingVpnHost::Call &call : m_host.calls()) {
            const ChannelMap *arguments = call.arguments.asMap();
            const ChannelValue *backends = arguments ? arguments->find(QStringLiteral("backends")) : nullptr;
            if (call.method != QLatin1String("stopVpn") || !backends || !backends->asList())
                continue;
            urls.clear();
            for (const ChannelValue &url : *backends->asList())
                urls.append(url.asText() ? *url.asText() : QString());
        }
        return urls;
    }

    void switchTo(const QString &id)
    {
        const Server next = node(id);
        spawnDetached([this, next]() -> QCoro::Task<> {
            co_await vpn().disconnect(DisconnectReason::nodeSwitch);
            co_await vpn().connect(next);
        });
    }
};

TEST_F(SwitchHoldTest, EveryChangeOfItsOwnTunnelHoldsTrafficUntilTheNextOneIsUp)
{
    struct Row {
        const char *name;
        std::function<void()> change;
        QString nextNode;  // empty: whichever the chain picks
    };
    const std::vector<Row> rows = {
        {"a server switch", [this] { switchTo(QStringLiteral("jp-2")); }, QStringLiteral("jp-2")},
        {"a failover after the engine died", [this] { m_engine->killRunning(); }, QString()},
        {"a reconnect after a network change",
         [this] {
             m_host.script("getUplinkKey", {MethodResponse::success(QStringLiteral("wlan0|192.0.2.1"))});
             m_connectivity->change({"wifi"});
         },
         QString()},
        {"a change of the app mode", [this] { spawnDetached(vpn().reconnectForModeChange()); }, QString()},
    };
    ASSERT_FALSE(m_mirrors->mirrors().isEmpty());
    ASSERT_TRUE(connectTo("jp-1"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(state().status(), VpnStatus::connected);
        settle();
        const int from = int(m_host.calls().size());
        const int starts = int(startedNodes().size());
        row.change();
        ASSERT_TRUE(pump([&] { return int(startedNodes().size()) > starts && state().status() == VpnStatus::connected; }));
        if (!row.nextNode.isEmpty()) {
            EXPECT_TRUE(isConnectedTo(row.nextNode));
        }
        EXPECT_EQ(tunnelCalls(from), QStringList({"switch stop", "start"}));
        QStringList mirrors = m_mirrors->mirrors();
        QStringList backends = backendsOfLastSwitchStop();
        // A mirror marked failed moves down the list; which of them the hold lets through is what counts.
        mirrors.sort();
        backends.sort();
        EXPECT_EQ(backends, mirrors) << "the backend stays reachable meanwhile";
    }
}

TEST_F(SwitchHoldTest, ADisconnectOrASignOutLetsTheNetworkGo)
{
    ASSERT_TRUE(connectTo("jp-1"));
    runTask(vpn().disconnect(DisconnectReason::user));
    EXPECT_EQ(tunnelCalls().last(), "stop");

    ASSERT_TRUE(connectTo("jp-1"));
    runTask(m_container->notifier(authProvider).logout());
    advance(10s);
    EXPECT_EQ(tunnelCalls().last(), "stop");
    EXPECT_FALSE(heldAfter(tunnelCalls()));
}

TEST_F(SwitchHoldTest, ASwitchWhoseChainGivesUpLetsTheNetworkGoAndSaysSo)
{
    ASSERT_TRUE(connectTo("jp-1"));
    for (const char *id : {"jp-1", "jp-2", "jp-3"})
        m_engine->scriptConnectProbes(QString::fromLatin1(id), {timedOut});
    const int from = int(m_host.calls().size());
    switchTo(QStringLiteral("jp-2"));
    ASSERT_TRUE(pump([this] { return state().status() == VpnStatus::error; }));
    EXPECT_EQ(state().errorMessage(), "vpnErrorAllNodesFailed");
    ASSERT_TRUE(pump([&] { return !heldAfter(tunnelCalls(from)); }, 5s)) << tunnelCalls(from).join(", ").toStdString();
    EXPECT_EQ(tunnelCalls(from).first(), "switch stop");
    EXPECT_EQ(tunnelCalls(from).last(), "stop");
}

}  // namespace
