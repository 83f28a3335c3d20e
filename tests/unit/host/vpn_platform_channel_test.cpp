/*
 * Drives the VPN method and event channels from the application's side, over an in-process
 * messenger, with recording fakes for the platform and the updater launcher. A test invokes a
 * method, lets the event loop settle, then compares both the answers and the calls that reached
 * the fakes. A connect stays open until the test finishes it, often from a worker thread, and its
 * answer must come back on the main thread. Later tests follow the event sent when a tunnel ends
 * by itself, and what is still delivered after the channels shut down.
 */
#include "vpn_platform_channel.h"

#include <embedding/event_channel_client.h>
#include <embedding/messenger.h>
#include <embedding/method_channel_client.h>
#include <fake/recording_native_vpn_platform.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace marvu {

// Stands in the namespace of MethodResponse, outside the unnamed one, so that GoogleTest finds it
// by argument lookup. The QDebug temporary is finished at the end of its statement, and the text
// is complete when it is copied out.
void PrintTo(const MethodResponse &response, std::ostream *out)
{
    QString text;
    QDebug(&text).nospace() << response;
    *out << text.toStdString();
}

namespace {

const QString kExecutableDir = QStringLiteral("/opt/marvu");

// Records each launch and answers the outcome a test chose.
struct RecordingUpdaterLauncher final : UpdaterLauncher {
    LaunchUpdaterOutcome launchUpdater(const QString &zipPath, const QString &expectedSha256) override
    {
        // Package path and digest are joined by a space, so one launch reads "/p.zip ab".
        launches.append(zipPath + ' ' + expectedSha256);
        return outcome;
    }
    QStringList launches;
    LaunchUpdaterOutcome outcome = LaunchUpdaterOutcome::launched;
};

MethodResponse invalidArg(const char *message)
{
    return MethodResponse::error("INVALID_ARG", message);
}

// The application's side of both channels against a channel over the recording fake.
class VpnChannelTest : public testing::Test {
protected:
    // Registers before the test body runs, so the clients find handlers from their first call.
    VpnChannelTest() { channel.registerVpnChannels(messenger); }

    // Sends one call and collects what comes back until the event loop has settled.
    QList<MethodResponse> callAndSettle(const QString &method, const ChannelValue &arguments = {})
    {
        QList<MethodResponse> responses;
        client.invokeMethod(method, arguments, [&responses](const MethodResponse &response) { responses.append(response); });
        settle();
        return responses;
    }

    // For calls that are answered without further help: no answer or a second one fails the test.
    // When there is none, released() is returned, so the caller's comparison still has a value and
    // first() is not used on an empty list.
    MethodResponse call(const QString &method, const ChannelValue &arguments = {})
    {
        const QList<MethodResponse> responses = callAndSettle(method, arguments);
        EXPECT_EQ(responses.size(), 1) << method.toStdString();
        return responses.isEmpty() ? MethodResponse::released() : responses.first();
    }

    // Runs the event loop for 20 ms, which delivers queued answers and also gives an unwanted
    // extra one time to show up.
    static void settle() { QTest::qWait(20); }

    // Runs work on another thread, as the platform's workers do.
    static void onWorkerThread(const std::function<void()> &work) { std::thread(work).join(); }

    // The order of these members matters: the channel is built over the platform and launcher, and
    // the clients over the messenger. Destruction runs in reverse, so the users go before what
    // they use.
    Messenger messenger;
    RecordingNativeVpnPlatform platform;
    RecordingUpdaterLauncher launcher;
    VpnPlatformChannel channel{platform, kExecutableDir, &launcher};
    MethodChannelClient client{messenger, VpnPlatformChannel::kMethodChannelName};
    EventChannelClient events{messenger, VpnPlatformChannel::kEventChannelName};
};

// One call and the answer it must get without any connect being finished.
struct ImmediateRow {
    const char *method;
    ChannelValue arguments;
    MethodResponse expected;
};

TEST_F(VpnChannelTest, AStopMarkedAsASwitchHoldsTrafficAndAnyOtherStopIsPlain)
{
    // Only a map whose "switching" is the boolean true counts as a switch. The text "yes" and a
    // bare list holding true are plain stops, and they still succeed.
    const ImmediateRow rows[] = {
        {"stopVpn", ChannelMap{{"switching", true}}, MethodResponse::success(true)},
        {"stopVpn", ChannelMap{{"switching", true}, {"backends", ChannelList{"https://a.example/v1", qint32(3), "https://b.example"}}},
         MethodResponse::success(true)},
        {"stopVpn", ChannelMap{{"switching", false}}, MethodResponse::success(true)},
        {"stopVpn", ChannelMap{{"switching", "yes"}}, MethodResponse::success(true)},
        {"stopVpn", ChannelList{true}, MethodResponse::success(true)},
        {"stopVpn", {}, MethodResponse::success(true)},
    };
    for (const ImmediateRow &row : rows)
        EXPECT_EQ(call(row.method, row.arguments), row.expected);
    // Backends are joined by commas, and the number 3 among them is skipped. Without backends the
    // entry keeps its trailing space, so the first row reads "stopVpnForSwitch ".
    EXPECT_EQ(platform.calls(), (QStringList{"stopVpnForSwitch ", "stopVpnForSwitch https://a.example/v1,https://b.example",
                                             "stopVpn", "stopVpn", "stopVpn", "stopVpn"}));
}

TEST_F(VpnChannelTest, EveryMethodAnswersItsArgumentShapesAtOnce)
{
    const ImmediateRow rows[] = {
        {"startVpn", "203.0.113.7", invalidArg("expected map")},
        {"startVpn", ChannelList{"203.0.113.7"}, invalidArg("expected map")},
        {"stopVpn", {}, MethodResponse::success(true)},
        {"getStatus", {}, MethodResponse::success("disconnected")},
        {"getUplinkKey", {}, MethodResponse::success("none")},
        {"getAbi", {}, MethodResponse::success("linux-amd64")},
        {"getNativeLibDir", {}, MethodResponse::success(kExecutableDir)},
        {"setExecutable", ChannelMap{{"path", "/x"}}, MethodResponse::success(true)},
        {"addUpdateBypassRoutes", ChannelList{}, invalidArg("expected map")},
        {"addUpdateBypassRoutes", ChannelMap{}, invalidArg("mirrors required")},
        {"addUpdateBypassRoutes", ChannelMap{{"mirrors", "https://m.example/"}}, invalidArg("mirrors must be List<String>")},
        {"addUpdateBypassRoutes", ChannelMap{{"mirrors", nullptr}}, invalidArg("mirrors must be List<String>")},
        {"addUpdateBypassRoutes", ChannelMap{{"mirrors", ChannelMap{}}}, invalidArg("mirrors must be List<String>")},
        {"addUpdateBypassRoutes", ChannelMap{{"mirrors", ChannelList{}}}, MethodResponse::success(qint32(0))},
        {"addUpdateBypassRoutes", ChannelMap{{"mirrors", ChannelList{qint32(1), "https://h.example/"}}},
         MethodResponse::success(qint32(1))},
        {"removeUpdateBypassRoutes", {}, MethodResponse::success(true)},
        {"launchUpdater", ChannelList{}, invalidArg("expected map")},
        {"launchUpdater", ChannelMap{{"zipPath", ""}, {"expectedSha256", "ab"}}, invalidArg("zipPath and expectedSha256 required")},
        {"launchUpdater", ChannelMap{{"zipPath", "/p.zip"}}, invalidArg("zipPath and expectedSha256 required")},
        {"launchUpdater", ChannelMap{{"zipPath", "/p.zip"}, {"expectedSha256", qint32(5)}},
         invalidArg("zipPath and expectedSha256 required")},
        {"launchUpdater", ChannelMap{{"zipPath", "/p.zip"}, {"expectedSha256", "ab"}}, MethodResponse::success(true)},
        {"openVpnSettings", {}, MethodResponse::notImplemented()},
        {"StartVpn", ChannelMap{}, MethodResponse::notImplemented()},
        {"getstatus", {}, MethodResponse::notImplemented()},
        {"startVpn ", ChannelMap{}, MethodResponse::notImplemented()},
        {"", {}, MethodResponse::notImplemented()},
    };
    for (const ImmediateRow &row : rows) {
        // Names the method on failure, because the rows share a single pair of assertions.
        SCOPED_TRACE(row.method);
        EXPECT_EQ(call(row.method, row.arguments), row.expected);
    }
    // An empty mirror list is valid, so it reaches the platform and answers 0. The status, ABI and
    // folder queries leave no entry, and neither does setExecutable, which still answers true.
    EXPECT_EQ(platform.calls(), (QStringList{"stopVpn", "uplinkRoute", "addUpdateBypassRoutes ",
                                             "addUpdateBypassRoutes https://h.example/", "removeUpdateBypassRoutes"}))
        << "argument errors must reach nothing";
    // Of the five launchUpdater rows, just the one with two non-empty texts gets as far as the
    // launcher.
    EXPECT_EQ(launcher.launches, QStringList{"/p.zip ab"});
}

TEST_F(VpnChannelTest, UplinkKeyNamesTheRouteInLowerCaseHex)
{
    // The number is written without prefix or padding: 0x1a2b becomes 1a2b and 7 stays 7. An empty
    // gateway leaves its label standing, as in "gw:". The route is changed between the calls, so
    // the key has to be worked out anew and not remembered.
    platform.setUplinkRoute(UplinkRoute{0x1a2b, "192.168.1.1"});
    EXPECT_EQ(call("getUplinkKey"), MethodResponse::success("luid:1a2b|gw:192.168.1.1"));
    platform.setUplinkRoute(UplinkRoute{7, ""});
    EXPECT_EQ(call("getUplinkKey"), MethodResponse::success("luid:7|gw:"));
}

TEST_F(VpnChannelTest, StartVpnReadsOnlyATextVpsIp)
{
    // A missing, null or numeric address is not an argument error: the connect starts with an
    // empty one. The other keys in the first map are ignored, whatever their type.
    const ChannelValue shapes[] = {
        ChannelMap{{"vpsIp", "203.0.113.7"}, {"tun2socksPath", qint32(3)}, {"splitApps", ChannelList{}}},
        ChannelMap{},
        ChannelMap{{"vpsIp", nullptr}},
        ChannelMap{{"vpsIp", qint32(42)}},
    };
    for (const ChannelValue &arguments : shapes) {
        QList<MethodResponse> responses;
        client.invokeMethod("startVpn", arguments, [&responses](const MethodResponse &response) { responses.append(response); });
        settle();
        EXPECT_TRUE(responses.isEmpty()) << "answered before the connect ended";
        // Ending the connect as cancelled leaves the channel neither busy nor connected, so the
        // next shape can start one of its own.
        ASSERT_TRUE(platform.finishConnect(StartVpnOutcome::Kind::cancelled));
        settle();
        EXPECT_EQ(responses.size(), 1);
    }
    EXPECT_EQ(platform.calls(), (QStringList{"startVpn 203.0.113.7", "startVpn ", "startVpn ", "startVpn "}));
}

TEST_F(VpnChannelTest, ConnectAnswerComesOnceOnTheMainThreadAfterTheWorker)
{
    QList<MethodResponse> first;
    // Combined over the answers, so one that arrives on the wrong thread keeps it false even if a
    // later one is right.
    bool onMainThread = true;
    client.invokeMethod("startVpn", ChannelMap{{"vpsIp", "203.0.113.7"}}, [&](const MethodResponse &response) {
        onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
        first.append(response);
    });
    // The refusal goes to the second caller at once. The first call stays pending and must not be
    // answered by it, while other methods keep working.
    EXPECT_EQ(call("startVpn", ChannelMap{}), MethodResponse::error("VPN_BUSY", "another connect is already in flight"));
    EXPECT_EQ(call("getStatus"), MethodResponse::success("disconnected"));
    EXPECT_TRUE(first.isEmpty());

    // The worker has been joined before the loop runs again, so its result has to be handed over
    // to the main thread, where settle() delivers it.
    onWorkerThread([this] { platform.finishConnect(StartVpnOutcome::Kind::connected); });
    settle();
    EXPECT_EQ(first, QList<MethodResponse>{MethodResponse::success(true)});
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(call("getStatus"), MethodResponse::success("connected"));
    // With the tunnel up, startVpn succeeds straight away, and no finishConnect is needed.
    EXPECT_EQ(call("startVpn", ChannelMap{}), MethodResponse::success(true)) << "already up";
}

TEST_F(VpnChannelTest, ConnectFailuresCarryTheirCodeAndMessage)
{
    // Some outcomes are a bare kind with a fixed message, and others carry a detail that must
    // appear in the text. The error number 4294967295 is the largest 32-bit unsigned value, which
    // would print as -1 if it were treated as signed.
    const struct {
        StartVpnOutcome outcome;
        const char *code;
        QString message;
    } rows[] = {
        {StartVpnOutcome::Kind::executableDirUnknown, "EXEC_DIR", "readlink /proc/self/exe failed"},
        {StartVpnOutcome::Kind::routeBypassFailed, "ROUTE_BYPASS_FAILED",
         "Could not install /32 bypass route for VPS IP. Verify the process is running as root or has CAP_NET_ADMIN."},
        {StartVpnOutcome::Kind::spawnFailed, "SPAWN_FAILED",
         QString::fromUtf8("posix_spawn failed for tun2socks \u2014 verify tun2socks is present next to marvu.")},
        {StartVpnOutcome::tunAdapterTimeout("/var/lib/u/.local/share/marvu/logs"), "TUN_ADAPTER_TIMEOUT",
         "tun2socks started but the TUN adapter did not appear within 6 s. Check tun2socks.log in "
         "/var/lib/u/.local/share/marvu/logs/."},
        {StartVpnOutcome::tunConfigFailed("assign-ip", 4294967295u), "TUN_CONFIG_FAILED",
         "TUN config failed at 'assign-ip' (errno 4294967295)"},
        {StartVpnOutcome::tunConfigFailed("add-default-route", 17), "TUN_CONFIG_FAILED",
         "TUN config failed at 'add-default-route' (errno 17)"},
        {StartVpnOutcome::dnsConfigFailed("DNS: no resolver manager; no firewall tool"), "DNS_CONFIG_FAILED",
         "Could not send DNS through the tunnel, so the connection was not made: DNS: no resolver manager; no "
         "firewall tool"},
        {StartVpnOutcome::Kind::cancelled, "CANCELLED", "VPN stop requested during connect"},
    };
    // The rows share one channel, so a failed connect must also clear the busy state, or the next
    // row would get VPN_BUSY.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code);
        QList<MethodResponse> responses;
        client.invokeMethod("startVpn", ChannelMap{{"vpsIp", "203.0.113.7"}},
                            [&responses](const MethodResponse &response) { responses.append(response); });
        onWorkerThread([&] { platform.finishConnect(row.outcome); });
        settle();
        EXPECT_EQ(responses, QList<MethodResponse>{MethodResponse::error(row.code, row.message)});
    }
}

TEST_F(VpnChannelTest, LaunchUpdaterFailuresCarryTheirCodeAndMessage)
{
    const ChannelMap arguments{{"zipPath", "/tmp/u/p.zip"}, {"expectedSha256", "ab"}};
    // The fake returns whatever outcome is set when the call arrives, so it has to be set before
    // the call.
    launcher.outcome = LaunchUpdaterOutcome::executableDirUnknown;
    EXPECT_EQ(call("launchUpdater", arguments), MethodResponse::error("EXEC_DIR", "readlink /proc/self/exe failed"));
    launcher.outcome = LaunchUpdaterOutcome::spawnFailed;
    EXPECT_EQ(call("launchUpdater", arguments), MethodResponse::error("SPAWN_FAILED", "Could not spawn updater"));

    // The second channel gets a messenger of its own, which keeps its handlers apart from those of
    // the fixture's channel.
    Messenger otherMessenger;
    // With no launcher passed in, the application gets the same answer as for a failed start, not
    // notImplemented.
    VpnPlatformChannel withoutLauncher(platform, kExecutableDir);
    withoutLauncher.registerVpnChannels(otherMessenger);
    MethodChannelClient otherClient(otherMessenger, VpnPlatformChannel::kMethodChannelName);
    QList<MethodResponse> responses;
    otherClient.invokeMethod("launchUpdater", arguments, [&responses](const MethodResponse &response) { responses.append(response); });
    settle();
    EXPECT_EQ(responses, QList<MethodResponse>{MethodResponse::error("SPAWN_FAILED", "Could not spawn updater")});
}

TEST_F(VpnChannelTest, NothingIsAnsweredAfterShutDown)
{
    QList<MethodResponse> pendingStart;
    client.invokeMethod("startVpn", ChannelMap{{"vpsIp", "203.0.113.7"}},
                        [&](const MethodResponse &response) { pendingStart.append(response); });
    // Lets the connect get under way first, so the shutdown meets a call that is really pending.
    settle();

    // From another thread, as the exit for an update does: the handlers go only once the main thread runs.
    onWorkerThread([this] { channel.shutDownChannels(); });
    // The loop has not run since the shutdown, so the handler is still registered and takes this
    // call. It must release it instead of answering with a status.
    EXPECT_EQ(callAndSettle("getStatus"), QList<MethodResponse>{MethodResponse::released()})
        << "a call reaching the handler";
    onWorkerThread([this] { platform.finishConnect(StartVpnOutcome::Kind::connected); });
    settle();
    // The open call ends as released exactly once, and the success that the worker reports later
    // must not reach it.
    EXPECT_EQ(pendingStart, QList<MethodResponse>{MethodResponse::released()}) << "the late connect answer";
    // By now the loop has run and the handlers are gone, so the same client gets notImplemented
    // where it was released before.
    EXPECT_EQ(call("getAbi"), MethodResponse::notImplemented()) << "no handler left on the channel";

    // Shutting down is not final: the same channel can be registered again and answers as at the
    // start.
    channel.registerVpnChannels(messenger);
    EXPECT_EQ(call("getAbi"), MethodResponse::success("linux-amd64"));
}

// Adds the steps of the event tests: bring a tunnel up, listen, and let the tunnel end without a
// request.
class VpnEventsTest : public VpnChannelTest {
protected:
    void connectTunnel()
    {
        // The answer is ignored, since these tests look at events alone.
        client.invokeMethod("startVpn", ChannelMap{}, [](const MethodResponse &) {});
        platform.finishConnect(StartVpnOutcome::Kind::connected);
        settle();
    }

    void listenInto(QStringList &heard)
    {
        // An event that is not text is noted as "?", so it still shows in the list and fails a
        // comparison.
        events.listen([&heard](const ChannelValue &event) { heard.append(event.asText() ? *event.asText() : "?"); });
    }

    void tunnelEndsByItself()
    {
        // The end is reported from a worker thread, so the event has to cross to the main thread,
        // and settle() gives it the time to arrive.
        onWorkerThread([this] { platform.endTunnelByItself(); });
        settle();
    }
};

TEST_F(VpnEventsTest, TunnelEndingByItselfSendsOneEventToTheListener)
{
    QStringList heard;
    listenInto(heard);
    connectTunnel();
    tunnelEndsByItself();
    // Comparing the whole list also rules out a second event for the same end.
    EXPECT_EQ(heard, QStringList{"vpn_disconnected"});
}

TEST_F(VpnEventsTest, EventWithoutListenerIsDroppedNotKept)
{
    connectTunnel();
    tunnelEndsByItself();
    QStringList heard;
    // Listening begins after the event has passed, and nothing may be delivered late.
    listenInto(heard);
    settle();
    EXPECT_TRUE(heard.isEmpty());

    // Cancelling must have the same effect as not having listened yet, so a full connect and end
    // is run once more.
    events.cancel();
    connectTunnel();
    tunnelEndsByItself();
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(VpnEventsTest, StopAndTeardownSendNothing)
{
    QStringList heard;
    listenInto(heard);
    connectTunnel();
    // A requested stop is reported by the answer to the call, so an event as well would tell the
    // application twice.
    call("stopVpn");
    // A second tunnel is needed, because the stop has already ended the first and teardown would
    // have nothing to end.
    connectTunnel();
    platform.teardown();
    settle();
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(VpnEventsTest, NewListenerReplacesTheOld)
{
    QStringList first;
    QStringList second;
    listenInto(first);
    // The channel keeps one listener: the later one takes over, and the first gets no copy of the
    // event.
    listenInto(second);
    connectTunnel();
    tunnelEndsByItself();
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second, QStringList{"vpn_disconnected"});
}

TEST_F(VpnEventsTest, ShutDownDropsTheListenerAndIgnoresNewOnes)
{
    QStringList heard;
    listenInto(heard);
    connectTunnel();
    onWorkerThread([this] { channel.shutDownChannels(); });
    // The new listener writes to the same list as the old one, so the single check below covers
    // both: the old must be dropped and the new must not be taken on.
    listenInto(heard);
    tunnelEndsByItself();
    EXPECT_TRUE(heard.isEmpty());
}

}  // namespace
}  // namespace marvu
