/*
 * Drives the VPN platform channel through a messenger, as a client of its method and event
 * channels would, with a real session over the fakes beneath it. A call goes from the method
 * client to the channel and on to the session, and its answer comes back through a callback
 * collected in a list. Events that arrive unasked gather in a separate list. The tests wait with
 * Qt's event loop running and use hooks in the fakes to hold work at a chosen point.
 */
#include "native_vpn_session_fixture.h"
#include "vpn_platform_channel.h"

#include <embedding/event_channel_client.h>
#include <embedding/messenger.h>
#include <embedding/method_channel_client.h>

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace marvu {

// GoogleTest finds this by argument-dependent lookup, so it has to stand outside the unnamed
// namespace below.
void PrintTo(const MethodResponse &response, std::ostream *out)
{
    QString text;
    // The temporary QDebug flushes into the text when it is destroyed at the end of this
    // statement, so the text is complete on the next line.
    QDebug(&text).nospace() << response;
    *out << text.toStdString();
}

namespace {

using namespace std::chrono_literals;

// The host's channel over the session, as the application module sees it.
class ChannelOverSessionTest : public NativeVpnSessionTest {
protected:
    void SetUp() override
    {
        // The session is made here, before the test body runs, and so starts with the fixture's
        // default settings.
        channel.emplace(vpn(), "/opt/marvu");
        channel->registerVpnChannels(messenger);
        events.listen([this](const ChannelValue &event) { heard.append(event.asText() ? *event.asText() : "?"); });
    }

    // Destroys the channel while the session, the messenger and both clients still exist.
    void TearDown() override { channel.reset(); }

    // Sends one call; the answer is collected when it comes.
    void send(const QString &method, const ChannelValue &arguments, QList<MethodResponse> &answers)
    {
        // The list is captured by reference and must outlive the answer.
        client.invokeMethod(method, arguments, [&answers](const MethodResponse &response) { answers.append(response); });
    }

    MethodResponse call(const QString &method, const ChannelValue &arguments = {})
    {
        QList<MethodResponse> answers;
        send(method, arguments, answers);
        // qWaitFor processes events while it waits, so answers that are delivered through the
        // event loop can arrive; a blocking wait would hold them up.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 10000)) << method.toStdString();
        // After a timeout the list is empty, and the released response stands in for the missing
        // answer.
        return answers.value(0, MethodResponse::released());
    }

    Messenger messenger;
    std::optional<VpnPlatformChannel> channel;
    MethodChannelClient client{messenger, VpnPlatformChannel::kMethodChannelName};
    EventChannelClient events{messenger, VpnPlatformChannel::kEventChannelName};
    QStringList heard;
};

TEST_F(ChannelOverSessionTest, StatusUplinkKeyAndTheDisconnectEventFollowTheTunnel)
{
    // The key holds the interface index in hexadecimal, so an index of 26 would read luid:1a,
    // followed by the gateway of the fixture's default route.
    const MethodResponse uplinkKey = MethodResponse::success("luid:" + QString::number(uplink, 16) + "|gw:192.0.2.1");
    EXPECT_EQ(call("getUplinkKey"), uplinkKey);

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Holds the connect inside the start of tun2socks. The fake lists the start before it runs
    // this hook, so the wait below ends while the connect is still in flight.
    tun2socks->setOnStart([released] { released.wait(); });
    QList<MethodResponse> started;
    send("startVpn", ChannelMap{{"vpsIp", kVpsIp}}, started);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tun2socks->starts().empty(); }, 10000));
    EXPECT_EQ(call("getStatus"), MethodResponse::success("disconnected")) << "while connecting";
    // Busy is the answer even though this call carries no vpsIp.
    EXPECT_EQ(call("startVpn", ChannelMap{}), MethodResponse::error("VPN_BUSY", "another connect is already in flight"));
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started.isEmpty(); }, 10000));
    EXPECT_EQ(started, QList<MethodResponse>{MethodResponse::success(true)});
    EXPECT_EQ(call("getStatus"), MethodResponse::success("connected"));
    EXPECT_EQ(call("getUplinkKey"), uplinkKey) << "the physical route, not the tunnel's";

    tun2socks->endByItself();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !heard.isEmpty(); }, 10000));
    EXPECT_EQ(call("getStatus"), MethodResponse::success("disconnected"));

    tun2socks->setOnStart({});
    EXPECT_EQ(call("startVpn", ChannelMap{{"vpsIp", kVpsIp}}), MethodResponse::success(true));
    EXPECT_EQ(call("stopVpn"), MethodResponse::success(true));
    EXPECT_EQ(call("getStatus"), MethodResponse::success("disconnected"));
    ASSERT_TRUE(waitUntilClean());
    // Gives a surplus event time to arrive: 20 ms is four of the fixture's 5 ms exit watch
    // intervals.
    QTest::qWait(20);
    EXPECT_EQ(heard, QStringList{"vpn_disconnected"}) << "one event, for the end tun2socks came to by itself";
}

TEST_F(ChannelOverSessionTest, UpdateBypassRoutesAreAnsweredLaterWhileTheLookUpsRunElsewhere)
{
    resolver->setAddresses("mirror.example", {*IpAddress::parse("198.51.100.1")});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> lookUpDone{false};
    std::thread::id lookUpThread;
    // The wait is bounded so that a look-up made on the calling thread would finish and fail the
    // check below, where an endless wait would hang the test.
    resolver->setOnLookup([&, released] {
        lookUpThread = std::this_thread::get_id();
        released.wait_for(10s);
        lookUpDone = true;
    });

    QList<MethodResponse> answers;
    send("addUpdateBypassRoutes", ChannelMap{{"mirrors", ChannelList{"https://mirror.example/"}}}, answers);
    EXPECT_FALSE(lookUpDone) << "the call waited for the name look-up";
    EXPECT_EQ(call("getStatus"), MethodResponse::success("disconnected")) << "other calls are served meanwhile";
    release.set_value();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 10000));
    // One mirror with one address gives a count of 1.
    EXPECT_EQ(answers.first(), MethodResponse::success(qint32(1)));
    EXPECT_NE(lookUpThread, std::this_thread::get_id());
}

TEST_F(ChannelOverSessionTest, AnAdapterTimeoutNamesTheFolderThatHoldsTheLog)
{
    // The start succeeds but no link appears. The text is expected to say 6 s although the fixture
    // shortens the pause between attempts to 1 ms.
    tun2socks->setBehaviour({.createsDevice = false});
    const QString folder = QString::fromStdString(settings.logsFolder.string());
    EXPECT_EQ(call("startVpn", ChannelMap{{"vpsIp", kVpsIp}}),
              MethodResponse::error("TUN_ADAPTER_TIMEOUT", "tun2socks started but the TUN adapter did not appear within "
                                                           "6 s. Check tun2socks.log in " + folder + "/."));
}

}  // namespace
}  // namespace marvu
