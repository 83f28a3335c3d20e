/*
 * Checks the order in which a session sets up and undoes a tunnel, and how starts, stops,
 * teardowns and the end of tun2socks affect one another. The fakes share one journal, so most
 * tests take a mark, act, and compare the entries that follow with an expected list. A stop
 * returns before its work is done, which is why tests poll for a clean state before they read on,
 * whereas a teardown normally finishes the work before it returns. Hooks that block or sleep
 * inside a fake hold the session at a known step, so overlapping calls can be tested without
 * relying on luck.
 */
#include "native_vpn_session_fixture.h"

#include "platform/route_builders.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace marvu {
namespace {

using namespace std::chrono_literals;
using Kind = StartVpnOutcome::Kind;
using Operation = FakeNetworkConfig::Operation;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

// Takes the first list by value and returns the extended copy, so nested calls read in the order
// of the expected journal.
std::vector<std::string> concat(std::vector<std::string> first, const std::vector<std::string> &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A default route on the link, on-link (no gateway).
RouteRow onLinkDefaultRoute(int interfaceIndex, std::uint32_t metric)
{
    RouteRow row;
    row.interfaceIndex = interfaceIndex;
    row.metric = metric;
    return row;
}

std::ptrdiff_t countOf(const std::vector<std::string> &entries, const std::string &entry)
{
    return std::count(entries.begin(), entries.end(), entry);
}

TEST_F(NativeVpnSessionTest, ConnectRoutesTheNodePastTheTunnelThenBringsTheDeviceUp)
{
    EXPECT_EQ(connect().kind, Kind::connected);

    EXPECT_TRUE(vpn().isRunning());
    // The node's own route has to be in place before the tunnel's default routes; otherwise the
    // traffic that carries the tunnel would be routed into it. Index 3 is the device that
    // tun2socks adds after the uplink.
    EXPECT_EQ(journal.entries(), connectEntries(3));
    ASSERT_EQ(tun2socks->starts().size(), 1u);
    const ProcessSpec started = tun2socks->starts().front();
    EXPECT_EQ(started.program, "/opt/marvu/tun2socks");
    EXPECT_THAT(started.arguments,
                ElementsAre("-device", "tun://marvu", "-proxy", "socks5://127.0.0.1:10808", "-loglevel", "warn"));
    EXPECT_TRUE(started.ownProcessGroup);
    EXPECT_EQ(started.outputFile, settings.logsFolder / "tun2socks.log");
}

// One way for a connect to fail. The arrange step runs before the session exists, so it can still
// change the settings, and the expected entries are built afterwards from the fixture, because the
// route texts depend on its uplink.
struct ConnectFailureRow {
    const char *name;
    std::function<void(NativeVpnSessionTest &)> arrange;
    Kind kind;
    // What the journal holds once the connect has answered.
    std::function<std::vector<std::string>(const NativeVpnSessionTest &)> entries;
};

// Names the row in test names and failure messages.
void PrintTo(const ConnectFailureRow &row, std::ostream *out)
{
    *out << row.name;
}

class ConnectFailure : public NativeVpnSessionTest, public testing::WithParamInterface<ConnectFailureRow> {};

TEST_P(ConnectFailure, AnswersItsCodeUndoesWhatItDidAndAcceptsTheNextStart)
{
    GetParam().arrange(*this);

    const StartVpnOutcome outcome = connect();

    EXPECT_EQ(outcome.kind, GetParam().kind);
    EXPECT_EQ(journal.entries(), GetParam().entries(*this));
    EXPECT_FALSE(vpn().isRunning());
    EXPECT_TRUE(clean());
    // The cause may still be there, as with the cleared install folder, so the second connect may
    // fail again. It must only not be refused as busy.
    EXPECT_NE(connect().kind, Kind::busy) << "connecting must be clear again";
}

// The rows follow the connect further with each step, so their journals mostly grow. A refused
// call is still journalled, but only what succeeded is undone: the refused bypass route has an add
// and no delete.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConnectFailure,
    testing::Values(
        ConnectFailureRow{"NoInstallFolder", [](NativeVpnSessionTest &test) { test.settings.installFolder.clear(); },
                          Kind::executableDirUnknown, [](const NativeVpnSessionTest &) { return std::vector<std::string>{}; }},
        ConnectFailureRow{"NoUplink", [](NativeVpnSessionTest &test) { test.network->removeLink("uplink0"); },
                          Kind::routeBypassFailed, [](const NativeVpnSessionTest &) { return std::vector<std::string>{}; }},
        ConnectFailureRow{"BypassRouteRefused",
                          [](NativeVpnSessionTest &test) { test.network->failNext(Operation::AddRoute, {EPERM}); },
                          Kind::routeBypassFailed,
                          [](const NativeVpnSessionTest &test) { return std::vector{test.bypassRouteText("add")}; }},
        ConnectFailureRow{"Tun2socksDoesNotStart",
                          [](NativeVpnSessionTest &test) { test.tun2socks->setBehaviour({.startError = ENOENT}); },
                          Kind::spawnFailed,
                          [](const NativeVpnSessionTest &test) {
                              // No process came to life, so there is nothing to stop and only the
                              // bypass route is taken back.
                              return std::vector<std::string>{test.bypassRouteText("add"), "net: removeStaleTunLink marvu",
                                                              "tun2socks: start", test.bypassRouteText("delete")};
                          }},
        ConnectFailureRow{"DeviceNeverAppears",
                          [](NativeVpnSessionTest &test) { test.tun2socks->setBehaviour({.createsDevice = false}); },
                          Kind::tunAdapterTimeout,
                          [](const NativeVpnSessionTest &test) {
                              // Here the process does run, so it is stopped before the bypass
                              // route goes. No tunnel routes had been added, so none are deleted.
                              return std::vector<std::string>{test.bypassRouteText("add"), "net: removeStaleTunLink marvu",
                                                              "tun2socks: start", "tun2socks: stop request",
                                                              test.bypassRouteText("delete")};
                          }},
        ConnectFailureRow{"DeviceCannotBeConfigured",
                          [](NativeVpnSessionTest &test) { test.network->failNext(Operation::AddAddress, {EPERM}); },
                          Kind::tunConfigFailed,
                          [](const NativeVpnSessionTest &test) {
                              // The link comes up and the first address is refused. The link needs
                              // no removal of its own, since it goes when the process is stopped.
                              return std::vector<std::string>{test.bypassRouteText("add"), "net: removeStaleTunLink marvu",
                                                              "tun2socks: start", "net: setLinkUp 3",
                                                              "net: addAddress 10.0.0.2/24 dev 3", "tun2socks: stop request",
                                                              test.bypassRouteText("delete")};
                          }}),
    [](const testing::TestParamInfo<ConnectFailureRow> &info) { return info.param.name; });

TEST_F(NativeVpnSessionTest, AConfigurationFailureCarriesTheStepAndTheErrorNumber)
{
    // One number for each coming call: the first added route, the node bypass, succeeds with 0,
    // and the second, the first half of the tunnel's default route, fails with EINVAL.
    network->failNext(Operation::AddRoute, {0, EINVAL});
    const StartVpnOutcome outcome = connect();
    EXPECT_EQ(outcome.kind, Kind::tunConfigFailed);
    EXPECT_EQ(outcome.failedStep, "add-default-route");
    EXPECT_EQ(outcome.errorNumber, static_cast<quint32>(EINVAL));
    EXPECT_TRUE(clean());
}

TEST_F(NativeVpnSessionTest, ConnectFailsRatherThanLeavingDnsBesideTheTunnel)
{
    // Both an unavailable DNS service and a failed attempt must end the connect, and the reason
    // must pass on the fake's message. All rounds use the same session, so each also shows that
    // the failure before it left nothing in the way.
    for (const PolicyResult &answer : {PolicyResult::notAvailable("DNS: no resolver manager; no firewall tool"),
                                       PolicyResult::failed("redirect DNS into marvu: exit code 1")}) {
        SCOPED_TRACE(answer.message());
        dns->fake.setResult(answer);
        const StartVpnOutcome outcome = connect();
        EXPECT_EQ(outcome.kind, Kind::dnsConfigFailed);
        EXPECT_EQ(outcome.reason.toStdString(), answer.message());
        EXPECT_FALSE(vpn().isRunning());
        EXPECT_TRUE(clean());
    }
    dns->fake.setResult(PolicyResult::done());
    EXPECT_EQ(connect().kind, Kind::connected);
}

TEST_F(NativeVpnSessionTest, AnAddressThatIsNotIpv4GetsNoBypassRoute)
{
    // An empty text, an IPv6 address and a host name. The connect still succeeds; only the /32
    // route to the node is left out.
    for (const char *vpsIp : {"", "2001:db8::1", "vpn.example"}) {
        SCOPED_TRACE(vpsIp);
        const std::size_t mark = journal.entries().size();
        EXPECT_EQ(connect(vpsIp).kind, Kind::connected);
        EXPECT_THAT(entriesSince(mark), Not(Contains(HasSubstr("/32"))));
        vpn().stopVpn();
        // The stop is still being worked off when stopVpn() returns, and its entries would
        // otherwise fall behind the next round's mark.
        ASSERT_TRUE(waitUntilClean());
    }
}

TEST_F(NativeVpnSessionTest, StopAnswersAtOnceAndUndoesTheTunnelInOrder)
{
    ASSERT_EQ(connect().kind, Kind::connected);
    const std::size_t mark = journal.entries().size();

    vpn().stopVpn();
    EXPECT_FALSE(vpn().isRunning()) << "the status reads disconnected from the stop on";
    // A repeated stop must add nothing; the exact list below would show a second undo.
    vpn().stopVpn();
    ASSERT_TRUE(waitUntilClean());

    // The tunnel routes are deleted explicitly although the device has already gone with the
    // process by then.
    EXPECT_EQ(entriesSince(mark),
              concat({"guard: disable", "dns: revert marvu", "tun2socks: stop request"},
                     concat(tunRouteDeletions(3), {bypassRouteText("delete")})));
    EXPECT_EQ(tunnelEndedCount(), 0);
}

TEST_F(NativeVpnSessionTest, StopWhileIdleAndStartWhileRunningChangeNothing)
{
    // A stop without a tunnel records nothing, whereas a teardown disables the leak guard whether
    // or not there is a tunnel.
    vpn().stopVpn();
    vpn().teardown();
    EXPECT_EQ(journal.entries(), std::vector<std::string>{"guard: disable"}) << "the teardown's own step only";

    ASSERT_EQ(connect().kind, Kind::connected);
    const std::size_t mark = journal.entries().size();
    // A start while connected is answered as connected straight away, and the empty journal shows
    // that no step was repeated.
    EXPECT_EQ(connect().kind, Kind::connected);
    EXPECT_TRUE(entriesSince(mark).empty());
}

TEST_F(NativeVpnSessionTest, ASecondStartWhileConnectingIsBusyAndAStopCancelsTheFirst)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Parks the first connect inside the start of tun2socks. If an assertion ends the test early,
    // destroying the promise makes the future ready, so the parked thread does not hang.
    tun2socks->setOnStart([released] { released.wait(); });

    std::future<StartVpnOutcome> first = startVpn();
    ASSERT_TRUE(waitUntil([this] { return !tun2socks->starts().empty(); }));
    std::future<StartVpnOutcome> second = startVpn();
    // The first connect is still parked, so an answer that is ready without waiting cannot have
    // queued behind it.
    ASSERT_EQ(second.wait_for(0s), std::future_status::ready) << "busy is answered at once";
    EXPECT_EQ(second.get().kind, Kind::busy);
    EXPECT_FALSE(vpn().isRunning());

    // The stop comes before the release, so the connect finds itself cancelled when it resumes.
    vpn().stopVpn();
    tun2socks->setOnStart({});
    release.set_value();
    EXPECT_EQ(outcomeOf(first).kind, Kind::cancelled);

    const std::vector<std::string> entries = journal.entries();
    EXPECT_THAT(entries, Not(Contains(HasSubstr("dns: set"))));
    // Seven entries: one stop request, four tunnel route deletions, the bypass deletion and the
    // guard. DNS had not been set, so there is no revert, and the guard comes last here, while a
    // plain stop of a running tunnel disables it first.
    EXPECT_EQ(std::vector(entries.end() - 7, entries.end()),
              concat(concat({"tun2socks: stop request"}, tunRouteDeletions(3)), {bypassRouteText("delete"), "guard: disable"}));
    EXPECT_TRUE(clean());
    EXPECT_EQ(tunnelEndedCount(), 0);
    EXPECT_EQ(connect().kind, Kind::connected) << "the cancel does not outlive its connect";
}

TEST_F(NativeVpnSessionTest, AStopDuringTheDnsStepCancelsAtTheSecondCheckAndRevertsDns)
{
    // The hook runs inside the connect, after the servers have been set, so the stop falls between
    // the DNS step and the answer.
    dns->onSet = [this] { vpn().stopVpn(); };

    EXPECT_EQ(connect().kind, Kind::cancelled);

    const std::vector<std::string> entries = journal.entries();
    const auto set = std::find(entries.begin(), entries.end(), "dns: set marvu 1.1.1.1 8.8.8.8");
    ASSERT_NE(set, entries.end());
    // Unlike a cancel before the DNS step, this one has a revert to make, and it comes before the
    // process is stopped.
    EXPECT_EQ(std::vector(set + 1, entries.end()),
              concat(concat({"dns: revert marvu", "tun2socks: stop request"}, tunRouteDeletions(3)),
                     {bypassRouteText("delete"), "guard: disable"}));
    EXPECT_TRUE(clean());
}

TEST_F(NativeVpnSessionTest, Tun2socksEndingByItselfUndoesTheTunnelAndReportsItOnce)
{
    ASSERT_EQ(connect().kind, Kind::connected);
    const std::size_t mark = journal.entries().size();

    tun2socks->endByItself();
    // The state is checked below without further waiting, so the report must come only after
    // everything has been undone.
    ASSERT_TRUE(waitUntil([this] { return tunnelEndedCount() == 1; }));
    EXPECT_FALSE(vpn().isRunning());
    EXPECT_TRUE(clean());
    // The device went with tun2socks, and its DNS settings with it.
    EXPECT_EQ(entriesSince(mark), concat(tunRouteDeletions(3), {bypassRouteText("delete"), "guard: disable"}));

    // The tunnel is already gone, so a teardown must not report its end a second time.
    vpn().teardown();
    EXPECT_EQ(tunnelEndedCount(), 1);
    EXPECT_EQ(connect().kind, Kind::connected);
}

TEST_F(NativeVpnSessionTest, AStoppedOrTornDownTun2socksNeverReportsItsEnd)
{
    ASSERT_EQ(connect().kind, Kind::connected);
    vpn().stopVpn();
    ASSERT_TRUE(waitUntilClean());
    ASSERT_EQ(connect().kind, Kind::connected);
    vpn().teardown();
    EXPECT_TRUE(clean());
    // Whatever an exit watcher would still report has been reported by now.
    std::this_thread::sleep_for(settings.timings.exitWatchInterval * 4);
    // The pause above is 4 times 5 ms, enough for several rounds of an exit watcher.
    EXPECT_EQ(tunnelEndedCount(), 0);
}

TEST_F(NativeVpnSessionTest, ARaceBetweenAStopAndTun2socksEndingUndoesTheTunnelOnce)
{
    // Either side may win a round, so the race is repeated and the checks hold only what must be
    // true in both cases.
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(connect().kind, Kind::connected);
        const std::size_t mark = journal.entries().size();
        const int endedBefore = tunnelEndedCount();
        std::thread ending([this] { tun2socks->endByItself(); });
        vpn().stopVpn();
        ending.join();
        // The teardown runs after whatever the race queued, and adds its own guard step.
        vpn().teardown();
        const std::vector<std::string> entries = entriesSince(mark);
        EXPECT_EQ(countOf(entries, "guard: disable"), 2) << "one undo, then the teardown";
        EXPECT_EQ(countOf(entries, bypassRouteText("delete")), 1);
        // None when the stop came first, one when the process's own end did.
        EXPECT_LE(tunnelEndedCount() - endedBefore, 1);
        ASSERT_TRUE(clean());
    }
}

TEST_F(NativeVpnSessionTest, AConnectRightAfterAStopBeginsOnlyOnceTheStopHasUndoneEverything)
{
    // A resolver manager slow to answer keeps the stop busy while the next connect is asked for.
    dns->onRevert = [] { std::this_thread::sleep_for(50ms); };
    ASSERT_EQ(connect().kind, Kind::connected);
    const std::size_t mark = journal.entries().size();

    // The stop is still held up in the DNS revert when the next connect is asked for, so that
    // connect has to wait its turn.
    vpn().stopVpn();
    EXPECT_EQ(connect().kind, Kind::connected);

    const std::vector<std::string> entries = entriesSince(mark);
    const auto stopEnd = std::find(entries.begin(), entries.end(), bypassRouteText("delete"));
    const auto nextConnect = std::find(entries.begin(), entries.end(), bypassRouteText("add"));
    ASSERT_NE(stopEnd, entries.end());
    EXPECT_LT(stopEnd, nextConnect);
    // The new device has index 4, because the fake network does not reuse index 3. Comparing
    // through to the end also shows that no late step of the stop falls into the new connect.
    EXPECT_EQ(std::vector(nextConnect, entries.end()), connectEntries(4));
    EXPECT_EQ(tun2socks->runningCount(), 1);
}

TEST_F(NativeVpnSessionTest, ATeardownDuringAConnectCancelsItAndLeavesNothingBehind)
{
    tun2socks->setBehaviour({.createsDevice = false});
    // A million attempts at 1 ms each come to more than 16 minutes, so the connect cannot time out
    // by itself and only the teardown can end it. The setting is changed before the first use of
    // vpn() creates the session.
    settings.timings.adapterWaitAttempts = 1000000;
    std::future<StartVpnOutcome> answer = startVpn();
    ASSERT_TRUE(waitUntil([this] { return tun2socks->runningCount() == 1; }));

    vpn().teardown();

    // A wait of zero only asks whether the answer is already there, which shows that the teardown
    // waited for the connect.
    EXPECT_EQ(answer.wait_for(0s), std::future_status::ready) << "the connect has ended before the teardown returns";
    EXPECT_EQ(outcomeOf(answer).kind, Kind::cancelled);
    EXPECT_TRUE(clean());
    EXPECT_TRUE(warnings().empty()) << "the connect gave way in time";
    EXPECT_FALSE(vpn().isRunning());
    tun2socks->setBehaviour({});
    EXPECT_EQ(connect().kind, Kind::connected) << "a teardown does not stop later connects";
}

TEST_F(NativeVpnSessionTest, ATeardownWhoseWaitRunsOutGoesAheadBesideTheStuckWork)
{
    // Set before the session is made. It is short because this test has to sit the whole wait out.
    settings.timings.teardownWait = 100ms;
    ASSERT_EQ(connect().kind, Kind::connected);
    // The stop hangs in its first DNS revert, as a resolver manager that does not answer would.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto stuck = std::make_shared<std::atomic<bool>>(false);
    // Only the first revert blocks. The teardown makes its own revert through the same hook and
    // has to get past it. The state is captured by value, so the hook does not depend on this
    // function's variables.
    dns->onRevert = [released, stuck] {
        if (!stuck->exchange(true))
            released.wait();
    };
    vpn().stopVpn();
    // The teardown must not begin until the stop is known to hang; otherwise the two could simply
    // run one after the other.
    ASSERT_TRUE(waitUntil([stuck] { return stuck->load(); }));
    vpn().teardown();

    EXPECT_THAT(warnings(), ElementsAre("teardown: the work in flight did not give way within 100 ms; tearing down beside it"));
    EXPECT_EQ(tun2socks->runningCount(), 0);
    EXPECT_EQ(network->routes(), std::vector{uplinkDefaultRoute()});
    // Lets the stuck stop finish. Its remaining steps then meet a tunnel that is already gone and
    // must not disturb the clean state.
    release.set_value();
    EXPECT_TRUE(waitUntilClean());
}

TEST_F(NativeVpnSessionTest, ASwitchHoldsTrafficFromBeforeTheTunnelGoesUntilTheNextOneIsUp)
{
    resolver->setAddresses("api.example", {*IpAddress::parse("192.0.2.50")});
    ASSERT_EQ(connect().kind, Kind::connected);
    std::size_t mark = journal.entries().size();

    vpn().stopVpnForSwitch({QStringLiteral("https://api.example/api/v1")});
    // Captures the mark by reference and reads the journal anew on each call, so it can be polled.
    const auto raised = [&](const std::string &entry) {
        const std::vector<std::string> entries = entriesSince(mark);
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    };
    ASSERT_TRUE(waitUntil([&] { return raised(bypassRouteText("delete")) && !vpn().isRunning(); }));
    EXPECT_EQ(entriesSince(mark).front(), "switch guard: raise marvu 203.0.113.7") << "before anything is undone";
    EXPECT_TRUE(waitUntil([&] { return raised("switch guard: raise marvu 192.0.2.50"); }))
        << "then with the backend the client still asks";
    EXPECT_TRUE(switchGuard->isRaised());

    mark = journal.entries().size();
    ASSERT_EQ(connect("203.0.113.8").kind, Kind::connected);
    const std::vector<std::string> connecting = entriesSince(mark);
    // Stops the test before the indexed checks below could read past the end of the list.
    ASSERT_GE(connecting.size(), 3u);
    EXPECT_EQ(connecting[0], bypassRouteText("add", "203.0.113.8"));
    // Raised again before the new tun2socks starts, straight after the new node's bypass route.
    // The backend address found during the stop is kept.
    EXPECT_EQ(connecting[1], "switch guard: raise marvu 192.0.2.50 203.0.113.8") << "the next node's engine gets through";
    EXPECT_EQ(connecting.back(), "switch guard: lower") << "once the tunnel is up";
    EXPECT_FALSE(switchGuard->isRaised());

    mark = journal.entries().size();
    vpn().stopVpn();
    ASSERT_TRUE(waitUntilClean());
    // The guard was lowered when the tunnel came up, so a plain stop has nothing left to lower.
    // Searching backwards from position 0 matches only at the start of an entry.
    for (const std::string &entry : entriesSince(mark))
        EXPECT_EQ(entry.rfind("switch guard", 0), std::string::npos) << entry;
}

TEST_F(NativeVpnSessionTest, HeldTrafficIsLetGoByAPlainStopOrATeardownAndNothingElse)
{
    struct Row {
        const char *name;
        std::function<void(NativeVpnSession &)> end;
    };
    const std::vector<Row> rows = {
        {"a plain stop", [](NativeVpnSession &session) { session.stopVpn(); }},
        {"a teardown", [](NativeVpnSession &session) { session.teardown(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(connect().kind, Kind::connected);
        // With no backend addresses given, the guard is still raised.
        vpn().stopVpnForSwitch({});
        ASSERT_TRUE(waitUntil([&] { return switchGuard->isRaised() && !vpn().isRunning(); }));
        // An empty mirror list gives a count of 0, and this call must leave the held traffic
        // alone.
        EXPECT_EQ(addUpdateBypassRoutes({}), 0);
        EXPECT_TRUE(switchGuard->isRaised()) << "a change of the update bypass routes keeps it";

        // The tunnel is already down, so letting the traffic go is what this call still has to do.
        row.end(vpn());
        EXPECT_TRUE(waitUntil([&] { return !switchGuard->isRaised(); }));
        EXPECT_TRUE(waitUntilClean());
    }
}

TEST_F(NativeVpnSessionTest, TeardownUndoesARunningTunnelInOrder)
{
    ASSERT_EQ(connect().kind, Kind::connected);
    const std::size_t mark = journal.entries().size();

    vpn().teardown();

    EXPECT_FALSE(vpn().isRunning());
    // The same order as for a stop, but read without polling, since the teardown has finished when
    // it returns. The guard step appears once, as the teardown undoes the tunnel itself.
    EXPECT_EQ(entriesSince(mark),
              concat({"guard: disable", "dns: revert marvu", "tun2socks: stop request"},
                     concat(tunRouteDeletions(3), {bypassRouteText("delete")})));
    EXPECT_TRUE(clean());
}

TEST_F(NativeVpnSessionTest, StartUpEndsLeftoverHelpersRemovesTheStaleDeviceThenTearsDown)
{
    leftovers->addProcess("/opt/marvu/tun2socks", 321);
    network->addLink("marvu", true);

    vpn().cleanupLeftovers();
    vpn().teardown();

    // Helpers are ended before the stale link is removed, as a running tun2socks would still hold
    // the device. Both programs are asked for although only one has a leftover. The last two
    // entries come from the teardown.
    EXPECT_THAT(journal.entries(), ElementsAre("leftovers: terminate /opt/marvu/tun2socks",
                                               "leftovers: terminate /opt/marvu/xray", "net: removeStaleTunLink marvu",
                                               "switch guard: lower", "guard: disable"));
    EXPECT_TRUE(leftovers->find("/opt/marvu/tun2socks").empty());
    EXPECT_EQ(network->linkIndex("marvu"), std::nullopt);
}

TEST_F(NativeVpnSessionTest, StartUpRemovesTheRoutesAnEarlierRunLeftAndOnlyThose)
{
    // A run that died left its node bypass, an update bypass and an IPv6 split route; beside them sit a
    // host route of someone else's to the same node and the uplink's own default route.
    const RouteRow nodeBypass = hostBypassRoute(uplinkDefaultRoute(), *IpAddress::parse(kVpsIp), 1);
    const RouteRow updateBypass = hostBypassRoute(uplinkDefaultRoute(), *IpAddress::parse("198.51.100.20"), 1);
    const RouteRow splitV6 = tunDefaultRoutes(IpFamily::V6, uplink, 5).front();
    // Has the same destination as the session's own node route and differs only in protocol and
    // metric, so a clean-up that went by destination alone would wrongly delete it.
    RouteRow someoneElses = nodeBypass;
    someoneElses.protocol = 4;
    someoneElses.metric = 50;
    for (const RouteRow &row : {nodeBypass, updateBypass, splitV6, someoneElses})
        network->seedRoute(row);

    vpn().cleanupLeftovers();

    EXPECT_THAT(network->routes(), testing::UnorderedElementsAre(uplinkDefaultRoute(), someoneElses));
    EXPECT_THAT(journal.entries(), AllOf(Contains("net: deleteRoute " + nodeBypass.toString()),
                                         Contains("net: deleteRoute " + updateBypass.toString()),
                                         Contains("net: deleteRoute " + splitV6.toString())));
}

TEST_F(NativeVpnSessionTest, ATun2socksThatIgnoresThePoliteStopIsTerminatedAfterTheGrace)
{
    // The process outlives the stop request, so the session waits out the 20 ms grace and then has
    // to terminate it.
    tun2socks->setBehaviour({.ignoresStop = true});
    ASSERT_EQ(connect().kind, Kind::connected);
    vpn().stopVpn();
    ASSERT_TRUE(waitUntilClean());
    const std::vector<std::string> entries = journal.entries();
    const auto request = std::find(entries.begin(), entries.end(), "tun2socks: stop request");
    ASSERT_NE(request, entries.end());
    EXPECT_EQ(*(request + 1), "tun2socks: terminate");
}

TEST_F(NativeVpnSessionTest, TheUplinkIsThePhysicalDefaultRouteNeverTheTunDevices)
{
    // In this setup the interface identifier is the link index.
    EXPECT_EQ(vpn().uplinkRoute()->interfaceLuid, static_cast<quint64>(uplink));
    EXPECT_EQ(vpn().uplinkRoute()->ipv4NextHop, "192.0.2.1");

    // A device named marvu with a better default route, tunnel or not, is never the uplink.
    const int device = network->addLink("marvu", true);
    // Metric 5 beats the uplink's 100, so only leaving the device out by its name keeps the uplink
    // in place.
    network->seedRoute(onLinkDefaultRoute(device, 5));
    EXPECT_EQ(vpn().uplinkRoute()->interfaceLuid, static_cast<quint64>(uplink));

    // An on-link default route reads as next hop 0.0.0.0.
    const int other = network->addLink("wlan0");
    // Metric 10 also beats 100, and this link is an ordinary one, so it does become the uplink.
    network->seedRoute(onLinkDefaultRoute(other, 10));
    EXPECT_EQ(vpn().uplinkRoute()->interfaceLuid, static_cast<quint64>(other));
    EXPECT_EQ(vpn().uplinkRoute()->ipv4NextHop, "0.0.0.0");

    network->removeLink("uplink0");
    network->removeLink("wlan0");
    // Both ordinary links are gone. The device's default route is still there but does not count,
    // so there is no uplink.
    EXPECT_EQ(vpn().uplinkRoute(), std::nullopt);
}

TEST_F(NativeVpnSessionTest, UpdateBypassRoutesCoverEveryAddressOfEveryMirrorUntilRemoved)
{
    resolver->setAddresses("mirror.example", {*IpAddress::parse("198.51.100.1"), *IpAddress::parse("198.51.100.2"),
                                              *IpAddress::parse("198.51.100.3")});
    // The port, path and query play no part in the look-up. The second and third entries have no
    // host to look up, and the fourth is looked up without result.
    const QStringList mirrors{"https://mirror.example:8443/p?q", "noscheme", "https://", "https://unknown.example/",
                              "https://mirror.example/"};

    // Three addresses, none for the unknown host, then the same three again: 3 + 0 + 3 = 6.
    EXPECT_EQ(addUpdateBypassRoutes(mirrors), 6) << "a host listed twice counts twice";
    EXPECT_THAT(resolver->lookups(), ElementsAre("mirror.example", "unknown.example", "mirror.example"));
    // The uplink's default route and one route for each of the three distinct addresses; the
    // repeated host adds no further rows.
    EXPECT_EQ(network->routes().size(), 4u);

    const std::size_t mark = journal.entries().size();
    vpn().removeUpdateBypassRoutes();
    const std::vector<std::string> deletions{bypassRouteText("delete", "198.51.100.1"), bypassRouteText("delete", "198.51.100.2"),
                                             bypassRouteText("delete", "198.51.100.3")};
    // Each counted route gets its own deletion, so the repeated ones are deleted a second time
    // when they are already gone.
    EXPECT_EQ(entriesSince(mark), concat(deletions, deletions));
    EXPECT_TRUE(clean());
    vpn().removeUpdateBypassRoutes();
    // The second removal adds nothing to the six deletions, so the session has forgotten the
    // routes after the first.
    EXPECT_EQ(entriesSince(mark).size(), 6u);

    // Without an uplink there is no gateway to route past the tunnel through, so the count is 0
    // although the host still resolves.
    network->removeLink("uplink0");
    EXPECT_EQ(addUpdateBypassRoutes({"https://mirror.example/"}), 0);
}

}  // namespace
}  // namespace marvu
