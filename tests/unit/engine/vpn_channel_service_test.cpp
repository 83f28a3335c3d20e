/*
 * Drives the VPN channel against a recording host on the same messenger: a test scripts the host's
 * answers per method, awaits a channel call, then checks the value returned and the calls the host
 * saw. Answers are used in order and the last one repeats, which the stop tests rely on. The cases
 * centre on how a null answer, an error and an unscripted method each reach the caller, since this
 * differs from method to method.
 */
#include "fixtures/vpn_host/recording_vpn_host.h"
#include "services/platform_error.h"
#include "services/vpn_channel_service.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;

namespace {

class VpnChannelServiceTest : public testing::Test {
protected:
    QStringList argumentKeys(int call) const
    {
        QStringList keys;
        for (const ChannelMapEntry &entry : m_host.calls().at(call).arguments.asMap()->entries())
            keys.append(entry.key);
        return keys;
    }

    // The messenger comes first because the host and the channel are both built on it and must be
    // destroyed before it.
    Messenger m_messenger;
    RecordingVpnHost m_host{m_messenger};
    VpnChannelService m_channel{m_messenger};
};

TEST_F(VpnChannelServiceTest, StartSendsItsKeysInOrderAndReadsTheAnswer)
{
    m_host.script("startVpn", {MethodResponse::success(true), MethodResponse::success(nullptr),
                               MethodResponse::error("VPN_BUSY", "busy")});
    EXPECT_TRUE(runTask(m_channel.startVpn({"a.exe"}, "off", "/opt/marvu/tun2socks", std::nullopt)));
    // Without an address the vpsIp key is left out altogether, not sent with a null value; the
    // second call shows its place when present.
    EXPECT_EQ(argumentKeys(0), QStringList({"tun2socksPath", "splitMode", "splitApps"}));
    EXPECT_FALSE(runTask(m_channel.startVpn({}, "off", "/opt/marvu/tun2socks", QStringLiteral("203.0.113.7"))))
        << "no answer counts as false";
    EXPECT_EQ(argumentKeys(1), QStringList({"tun2socksPath", "vpsIp", "splitMode", "splitApps"}));
    EXPECT_EQ(*m_host.calls().at(1).arguments.asMap()->find("vpsIp")->asText(), "203.0.113.7");
    // startVpn passes a host error on as PlatformError with the code intact, unlike getUplinkKey,
    // which turns an error into no value.
    try {
        runTask(m_channel.startVpn({}, "off", "", std::nullopt));
        FAIL() << "the host's error was swallowed";
    } catch (const PlatformError &error) {
        EXPECT_EQ(error.code(), "VPN_BUSY");
    }
}

TEST_F(VpnChannelServiceTest, StopWaitsForTheTunnelToGo)
{
    m_host.script("stopVpn", {MethodResponse::success(true)});
    struct Row {
        const char *name;
        std::deque<MethodResponse> statuses;
        int statusCalls;
    };
    const std::vector<Row> rows = {
        {"disconnected after three polls",
         {MethodResponse::success("connected"), MethodResponse::success("connected"), MethodResponse::success("connected"),
          MethodResponse::success("disconnected")},
         4},
        {"a status error ends the wait", {MethodResponse::error("X", "broken")}, 1},
        {"no status answer reads as unknown, not connected", {MethodResponse::success(nullptr)}, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The host's count runs on through all rows, so only the difference belongs to this one.
        const int before = m_host.count("getStatus");
        m_host.script("getStatus", row.statuses);
        runTask(m_channel.stopVpn());
        // Each stop asks for the status at least once and goes on only while the answer is
        // "connected": three of those plus one "disconnected" make 4 calls.
        EXPECT_EQ(m_host.count("getStatus") - before, row.statusCalls);
    }
}

TEST_F(VpnChannelServiceTest, StopGivesUpAfterTwoSecondsOfConnected)
{
    m_host.script("stopVpn", {MethodResponse::success(true)});
    m_host.script("getStatus", {MethodResponse::success("connected")});
    QElapsedTimer timer;
    timer.start();
    runTask(m_channel.stopVpn(), std::chrono::seconds(20));
    // Real time is measured here and only lower bounds are checked, because a slow machine may
    // take longer and poll less often.
    EXPECT_GE(timer.elapsed(), 2000);
    EXPECT_GE(m_host.count("getStatus"), 2);
}

TEST_F(VpnChannelServiceTest, AnswersThatBecomeValuesAndEvents)
{
    m_host.script("getStatus", {MethodResponse::success(nullptr)});
    EXPECT_EQ(runTask(m_channel.getStatus()), "unknown");
    EXPECT_FALSE(runTask(m_channel.getUplinkKey())) << "not implemented";
    m_host.script("getUplinkKey", {MethodResponse::error("X", "no route"), MethodResponse::success("ifindex:2|gw:10.0.0.1")});
    EXPECT_FALSE(runTask(m_channel.getUplinkKey()));
    EXPECT_EQ(runTask(m_channel.getUplinkKey()), "ifindex:2|gw:10.0.0.1");
    EXPECT_FALSE(runTask(m_channel.openVpnSettings()));
    // A null answer is an error for this method, while getStatus maps it to "unknown". The second
    // answer shows that the failed call leaves the channel usable.
    m_host.script("getNativeLibDir", {MethodResponse::success(nullptr), MethodResponse::success("/opt/marvu")});
    try {
        runTask(m_channel.getNativeLibDir());
        FAIL() << "no answer was accepted";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Could not get nativeLibraryDir");
    }
    EXPECT_EQ(runTask(m_channel.getNativeLibDir()), "/opt/marvu");

    QStringList heard;
    m_channel.listenEvents([&](const QString &event) { heard.append(event); });
    m_host.emitEvent("vpn_disconnected");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !heard.isEmpty(); }));
    m_channel.cancelEvents();
    m_host.emitEvent("vpn_disconnected");
    // Events arrive through the event loop, so the loop runs for a while before the check; an
    // event delivered despite the cancel would otherwise be missed.
    QTest::qWait(20);
    EXPECT_EQ(heard, QStringList({"vpn_disconnected"}));
}

}  // namespace
