/*
 * Connects and disconnects a NativeVpnSession built over the real Linux network roles inside a
 * private namespace, and compares the machine's state before and after. The base fixture builds
 * the session on first use, turns its callback into a future, and takes text snapshots of routes,
 * links and firewall rules. The leak fixture adds constant traffic and a logger on the uplink that
 * counts what gets past the tunnel. Settings are read when the session is built, so a test has to
 * change them before its first call to vpn(). Undoing after stopVpn may still be under way when it
 * returns, so tests poll for the old state; after teardown they mostly compare at once.
 */
#include "native_vpn_session.h"

#include "datagram_generator.h"
#include "fake_host_resolver.h"
#include "linux/nft_ipv6_leak_guard.h"
#include "linux/nft_switch_guard.h"
#include "linux/proc_leftover_processes.h"
#include "linux/system_dns_config.h"
#include "netns_test.h"
#include "uplink_frame_logger.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <fstream>
#include <future>
#include <sstream>
#include <thread>

namespace marvu {
namespace {

using namespace std::chrono_literals;
using Kind = StartVpnOutcome::Kind;
using netns::commandOutput;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr const char *kVpsIp = "203.0.113.7";

// A file that cannot be opened gives an empty string, so reading a log that nobody has written yet
// is no error.
std::string readFile(const std::filesystem::path &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces an existing file. The stream is a temporary, closed at the end of its statement, so the
// script is complete before it is made executable and nobody starts it while it is open for
// writing.
void writeScript(const std::filesystem::path &path, const std::string &body)
{
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The session over the real roles of this machine, in a namespace of its own: rtnetlink, nft, the process
// runner and /proc. tun2socks is the stand-in, copied into the install folder; DNS goes to a resolvectl
// stand-in that records its calls, since no resolver manager runs in a namespace.
class NativeVpnNetnsTest : public netns::NetnsTest {
protected:
    // A skip in the base ends just the base's SetUp, hence the check. The snapshot comes last, so
    // it describes the namespace as the session will find it.
    void SetUp() override
    {
        netns::NetnsTest::SetUp();
        if (IsSkipped())
            return;
        std::filesystem::create_directories(installFolder());
        // The binary gets a name of its own because tun2socks in this folder is a shell script
        // that starts it.
        std::filesystem::copy_file(MARVU_TUN2SOCKS_STANDIN, installFolder() / "standin");
        useTun2socks();
        // Appends the arguments of each call as one line, for example "revert marvu"; dnsCalls
        // reads them back in order.
        writeScript(path("resolvectl"), "echo \"$*\" >> '" + path("dns-calls").string() + "'");
        // An empty file is enough: its presence is what makes a resolver manager seem to run. With
        // resolverManagerRuns false the session gets a path that does not exist.
        std::ofstream(path("io.systemd.Resolve")).close();
        settings.installFolder = installFolder();
        settings.logsFolder = path("logs");
        settings.warn = [](const std::string &line) { std::fprintf(stderr, "W %s\n", line.c_str()); };
        // Shorter waits keep the tests quick. The test of the adapter timeout puts the defaults
        // back.
        settings.timings.adapterWaitInterval = 10ms;
        settings.timings.linkWaitInterval = 10ms;
        settings.timings.addressSettle = 10ms;
        before = snapshot();
    }

    // tun2socks in the install folder runs the stand-in with the given switches.
    void useTun2socks(const std::string &switches = {})
    {
        writeScript(installFolder() / "tun2socks", switches + " exec '" + (installFolder() / "standin").string() + "' \"$@\"");
    }

    // Builds the session on the first call and again after abandonSession. Changes to settings,
    // nftPath or resolverManagerRuns have no effect on a session that already exists.
    NativeVpnSession &vpn()
    {
        if (!m_session) {
            NativeVpnRoles roles{
                .network = createSystemNetworkConfig(),
                .dns = std::make_unique<SystemDnsConfig>(
                    std::make_unique<ResolvectlDnsConfig>(ResolvectlDnsConfig::Paths{
                        path("resolvectl").string(),
                        path(resolverManagerRuns ? "io.systemd.Resolve" : "no-resolver-manager").string()}),
                    std::make_unique<NftDnsRedirect>(nftPath)),
                .leakGuard = createSystemIpv6LeakGuard(),
                .processes = CreateSystemProcessRunner(),
                .leftovers = createSystemLeftoverProcesses(),
                .resolver = std::make_unique<FakeHostResolver>(),
                .switchGuard = createSystemSwitchGuard(),
            };
            m_session = std::make_unique<NativeVpnSession>(std::move(roles), settings);
            // The count is atomic because the notifier may run on another thread than the one
            // polling it.
            m_session->setTunnelEndedNotifier([this] { ++tunnelEnded; });
        }
        return *m_session;
    }

    // The promise is shared because the callback outlives this function and has to be copyable,
    // which a promise is not. A second answer would make set_value throw, so this also relies on
    // one answer per start.
    std::future<StartVpnOutcome> startVpn(const QString &vpsIp = kVpsIp)
    {
        auto answer = std::make_shared<std::promise<StartVpnOutcome>>();
        std::future<StartVpnOutcome> future = answer->get_future();
        vpn().startVpn(vpsIp, ConnectTicket([answer](const StartVpnOutcome &outcome) { answer->set_value(outcome); }));
        return future;
    }

    // Consumes the future, so it can be asked once per start. A missing answer fails the test
    // after 30 seconds instead of hanging it; the busy it then returns is just a filler.
    static Kind kindOf(std::future<StartVpnOutcome> &answer)
    {
        if (answer.wait_for(30s) != std::future_status::ready) {
            ADD_FAILURE() << "startVpn was never answered";
            return Kind::busy;
        }
        return answer.get().kind;
    }

    Kind connect()
    {
        std::future<StartVpnOutcome> answer = startVpn();
        return kindOf(answer);
    }

    // Routes of every table, links with their addresses, and the whole nftables ruleset.
    static std::string snapshot() { return netns::routingSnapshot() + netns::linkSnapshot() + netns::nftRuleset(); }

    // Looks up to 500 times, 10 ms apart, so it waits about 5 seconds plus the time the snapshots
    // take. On failure the callers print the current snapshot.
    bool waitUntilAsBefore() const
    {
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (snapshot() == before)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::vector<std::string> dnsCalls() const
    {
        std::vector<std::string> lines;
        std::istringstream text(readFile(path("dns-calls")));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    bool tun2socksRunning() const
    {
        return !ProcLeftoverProcesses().find((installFolder() / "standin").string()).empty();
    }

    std::filesystem::path path(const std::string &name) const { return std::filesystem::path(folder.path().toStdString()) / name; }
    std::filesystem::path installFolder() const { return path("install"); }

    // The session that ran until now ends as a crash ends it: nothing undone.
    void abandonSession() { m_session.reset(); }

    QTemporaryDir folder;
    NativeVpnSession::Settings settings;
    // Whether systemd-resolved seems to run, and the firewall tool; for sessions made from now on.
    bool resolverManagerRuns = true;
    std::string nftPath = "/usr/sbin/nft";
    // The state to come back to. Tests that change the namespace before connecting take it again,
    // or their own change would count as something left behind.
    std::string before;
    std::atomic<int> tunnelEnded{0};

private:
    // Declared last, so it is destroyed first, while the folder and the counter its notifier uses
    // still exist.
    std::unique_ptr<NativeVpnSession> m_session;
};

TEST_F(NativeVpnNetnsTest, ConnectInstallsTheTunnelAndStopLeavesTheMachineAsItWas)
{
    ASSERT_EQ(connect(), Kind::connected);

    // The node keeps a route of its own by the uplink; without it the engine's connection to the
    // node would enter the tunnel that it carries.
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-4", "route", "show", kVpsIp}),
                HasSubstr("203.0.113.7 via 192.0.2.1 dev uplink0 proto 77 metric 1"));
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-4", "route", "show", "dev", "marvu"}),
                AllOf(HasSubstr("0.0.0.0/1 proto 77 scope link metric 5"), HasSubstr("128.0.0.0/1 proto 77 scope link metric 5")));
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-6", "route", "show", "dev", "marvu"}),
                AllOf(HasSubstr("::/1 proto 77 metric 5"), HasSubstr("8000::/1 proto 77 metric 5")));
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-4", "route", "get", "198.51.100.9"}), HasSubstr("dev marvu"))
        << "the split routes outrank the uplink's default route";
    const std::string device = commandOutput({"/usr/sbin/ip", "address", "show", "dev", "marvu"});
    EXPECT_THAT(device, AllOf(HasSubstr(",UP"), HasSubstr("inet 10.0.0.2/24"), HasSubstr("inet6 fd00:dead:beef::1/128")));
    // Exactly these two calls in this order: the servers first, then "~.", which routes lookups
    // for every domain to this link.
    EXPECT_THAT(dnsCalls(), ElementsAre("dns marvu 1.1.1.1 8.8.8.8", "domain marvu ~."));
    EXPECT_THAT(netns::nftRuleset(), Not(HasSubstr(NftIpv6LeakGuard::kTableName))) << "IPv6 goes into the tunnel";
    EXPECT_THAT(readFile(path("logs/tun2socks.log")), HasSubstr("[STACK] tun://marvu <-> socks5://127.0.0.1:10808"));
    const std::optional<UplinkRoute> uplink = vpn().uplinkRoute();
    ASSERT_TRUE(uplink);
    // On Linux the field holds the interface index, so it is compared with the index of uplink0.
    EXPECT_EQ(uplink->interfaceLuid, static_cast<quint64>(*createSystemNetworkConfig()->linkIndex("uplink0")));
    EXPECT_EQ(uplink->ipv4NextHop, "192.0.2.1");

    vpn().stopVpn();
    // Already false when stopVpn returns, although routes and device may take longer to go; hence
    // the polling on the next line.
    EXPECT_FALSE(vpn().isRunning());
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot();
    EXPECT_THAT(dnsCalls(), Contains("revert marvu"));
    EXPECT_FALSE(tun2socksRunning());
    // The notifier is for a tunnel that ends by itself; a stop that was asked for must not raise
    // it.
    EXPECT_EQ(tunnelEnded, 0);
}

// Without IPv6 on the tunnel device its traffic would keep using the uplink. The guard drops the
// global range 2000::/3 instead, except for what leaves by marvu.
TEST_F(NativeVpnNetnsTest, TheLeakGuardComesUpWhenIpv6CannotBeRoutedAndGoesWithTheTeardown)
{
    // Devices made from now on carry no IPv6.
    std::ofstream("/proc/sys/net/ipv6/conf/default/disable_ipv6") << "1\n";
    before = snapshot();

    ASSERT_EQ(connect(), Kind::connected);
    const std::string ruleset = netns::nftRuleset();
    EXPECT_THAT(ruleset, AllOf(HasSubstr(std::string("table inet ") + NftIpv6LeakGuard::kTableName),
                               HasSubstr("oifname \"marvu\" accept"), HasSubstr("ip6 daddr 2000::/3 drop")));
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-4", "route", "show", "dev", "marvu"}), HasSubstr("0.0.0.0/1"));

    vpn().teardown();
    // Compared without polling: teardown has to be finished when it returns, because the program
    // may exit right after it.
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(tun2socksRunning());
}

// A cable or Wi-Fi blip: the uplink goes down and comes back with the same gateway.
TEST_F(NativeVpnNetnsTest, TheNodesBypassRouteComesBackWithTheUplink)
{
    // The test makes no call to the session between the uplink's fall and the route's return, so
    // the session has to notice the change and put the route back on its own.
    ASSERT_EQ(connect(), Kind::connected);
    const auto bypassRoute = [] { return commandOutput({"/usr/sbin/ip", "-4", "route", "show", kVpsIp}); };
    ASSERT_THAT(bypassRoute(), HasSubstr("via 192.0.2.1 dev uplink0 proto 77"));

    commandOutput({"/usr/sbin/ip", "link", "set", "uplink0", "down"});
    ASSERT_THAT(bypassRoute(), Not(HasSubstr("uplink0"))) << "the kernel deletes a link's routes with it";
    commandOutput({"/usr/sbin/ip", "link", "set", "uplink0", "up"});
    // What the network manager puts back once the link is up again.
    commandOutput({"/usr/sbin/ip", "-6", "addr", "replace", "2001:db8:1::2/64", "dev", "uplink0", "nodad"});
    commandOutput({"/usr/sbin/ip", "route", "replace", "default", "via", netns::kUplinkGatewayV4, "dev", "uplink0"});
    commandOutput({"/usr/sbin/ip", "-6", "route", "replace", "default", "via", netns::kUplinkGatewayV6, "dev", "uplink0"});

    bool restored = false;
    // The route can return only after the uplink has its address and gateway again, and the
    // session learns of that a little later, so this looks for up to 5 seconds.
    for (int attempt = 0; attempt < 500 && !restored; ++attempt) {
        restored = bypassRoute().find("via 192.0.2.1 dev uplink0 proto 77") != std::string::npos;
        if (!restored)
            std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(restored) << "the engine's own connection to the node would loop into the tunnel";
    EXPECT_TRUE(vpn().isRunning());

    vpn().stopVpn();
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot();
}

// The blocking way out, as against stopVpn: state, DNS and process are checked right after the
// call, without a wait.
TEST_F(NativeVpnNetnsTest, TeardownLeavesTheMachineAsItWas)
{
    ASSERT_EQ(connect(), Kind::connected);
    vpn().teardown();
    EXPECT_FALSE(vpn().isRunning());
    EXPECT_EQ(snapshot(), before);
    EXPECT_THAT(dnsCalls(), Contains("revert marvu"));
    EXPECT_FALSE(tun2socksRunning());
    EXPECT_EQ(tunnelEnded, 0);
}

TEST_F(NativeVpnNetnsTest, Tun2socksDyingByItselfYieldsExactlyOneDisconnectAndUndoesTheTunnel)
{
    useTun2socks("MARVU_TUN2SOCKS_EXIT_AFTER_MS=700");
    ASSERT_EQ(connect(), Kind::connected);

    for (int attempt = 0; attempt < 500 && tunnelEnded == 0; ++attempt)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(tunnelEnded, 1);
    EXPECT_FALSE(vpn().isRunning());
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot();
    // The tunnel is already gone, so this has nothing left to undo and must not raise the notifier
    // a second time.
    vpn().teardown();
    EXPECT_EQ(tunnelEnded, 1);
    EXPECT_THAT(readFile(path("logs/tun2socks.log")), HasSubstr("exiting on its own"));
}

// The stop comes while the connect is still at work. The cancelled answer must follow the undoing,
// since the snapshot is compared as soon as it arrives.
TEST_F(NativeVpnNetnsTest, AStopDuringTheConnectAnswersCancelledAndUndoesIt)
{
    std::future<StartVpnOutcome> answer = startVpn();
    vpn().stopVpn();
    EXPECT_EQ(kindOf(answer), Kind::cancelled);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(tun2socksRunning());
}

TEST_F(NativeVpnNetnsTest, ASecondStartWhileConnectingAnswersBusy)
{
    std::future<StartVpnOutcome> first = startVpn();
    std::future<StartVpnOutcome> second = startVpn();
    // A wait of zero shows that the refusal is given within the call itself and does not queue
    // behind the running connect, which goes on to succeed.
    ASSERT_EQ(second.wait_for(0s), std::future_status::ready);
    EXPECT_EQ(second.get().kind, Kind::busy);
    EXPECT_EQ(kindOf(first), Kind::connected);
    vpn().teardown();
    EXPECT_EQ(snapshot(), before);
}

// The real wait: 60 looks for the device, 100 ms apart.
TEST_F(NativeVpnNetnsTest, AnAdapterThatNeverAppearsAnswersTheTimeoutAfterSixSecondsAndCleansUp)
{
    useTun2socks("MARVU_TUN2SOCKS_NO_DEVICE=1");
    // SetUp shortened the adapter wait to 10 ms, which would give up after about 0.6 seconds; the
    // defaults are needed for the 6 seconds checked below.
    settings.timings = NativeVpnTimings{};
    const auto started = std::chrono::steady_clock::now();

    EXPECT_EQ(connect(), Kind::tunAdapterTimeout);

    EXPECT_GE(std::chrono::steady_clock::now() - started, 6s);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(tun2socksRunning());
}

}  // namespace
}  // namespace marvu

namespace marvu {
namespace {

// Given to both the generator and the frame logger, so the probe's datagrams can be told from
// other frames on the uplink.
constexpr const char *kProbeMarker = "marvu-leak-probe";
constexpr const char *kOutsideV4 = "198.51.100.7";
constexpr const char *kOutsideV6 = "2001:db8:2::7";

// An application with traffic beside the one whose tunnel is measured: one datagram every 10 ms to an
// outside IPv4 and IPv6 address and to the resolver of the namespace (its router, as NetworkManager
// writes into resolv.conf); the fake gateway counts those that leave by the uplink.
class TunnelLeakTest : public NativeVpnNetnsTest {
protected:
    // Order matters: the logger is attached and the link settles first, then the snapshot is
    // taken, and the traffic starts last. A snapshot taken earlier would lack the link-local
    // address and could never match again.
    void SetUp() override
    {
        NativeVpnNetnsTest::SetUp();
        if (IsSkipped())
            return;
        resolverManagerRuns = false;
        // With a reader attached the uplink has its carrier, and then its IPv6 link-local address,
        // tentative no longer once duplicate detection, which this test does not need, is off.
        std::ofstream("/proc/sys/net/ipv6/conf/uplink0/accept_dad") << "0\n";
        uplink.emplace(kProbeMarker);
        // Settled means that the address is there, is no longer tentative and has its local route;
        // each of these can appear a moment after the others.
        const auto settled = [] {
            const std::string links = netns::linkSnapshot();
            return links.find("inet6 fe80") != std::string::npos && links.find("tentative") == std::string::npos
                   && netns::routingSnapshot().find("local fe80") != std::string::npos;
        };
        for (int attempt = 0; attempt < 500 && !settled(); ++attempt)
            std::this_thread::sleep_for(10ms);
        before = snapshot();
        traffic.emplace(kProbeMarker,
                        std::vector<std::pair<std::string, int>>{{kOutsideV4, 9}, {kOutsideV6, 9}, {netns::kUplinkGatewayV4, 53}});
    }

    // Stops the sender before the logger. It also runs after a skipped SetUp, where both are empty
    // and reset does nothing.
    void TearDown() override
    {
        traffic.reset();
        uplink.reset();
    }

    // What leaves by the uplink during the next `rounds` rounds of the generator.
    std::map<std::string, int> leaksDuring(int rounds)
    {
        // The arrow matters: uplink->reset() clears the logger's counts, while uplink.reset()
        // would destroy the logger.
        uplink->reset();
        EXPECT_TRUE(traffic->waitForRounds(rounds));
        return uplink->leaks();
    }

    // The counts add up between looks, so the three destinations need not show up in the same
    // round. A caller that wants fresh evidence clears the counts first. Gives up after about 3
    // seconds.
    bool allThreeLeave()
    {
        for (int attempt = 0; attempt < 300; ++attempt) {
            const std::map<std::string, int> seen = uplink->leaks();
            if (seen.count(kOutsideV4) && seen.count(kOutsideV6) && seen.count(netns::kUplinkGatewayV4))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::optional<netns::UplinkFrameLogger> uplink;
    std::optional<netns::DatagramGenerator> traffic;
};

TEST_F(TunnelLeakTest, WithoutAResolverManagerNothingLeavesBesideTheTunnelAndDnsComesBackAsItWas)
{
    // A control: an empty count later means something only if the logger can see this traffic when
    // no tunnel is up.
    ASSERT_TRUE(allThreeLeave()) << "the measure must see what leaves without a tunnel";

    ASSERT_EQ(connect(), Kind::connected);
    // 50 rounds at 10 ms are about half a second of traffic to each of the three destinations.
    const std::map<std::string, int> connected = leaksDuring(50);
    EXPECT_TRUE(connected.empty()) << "left by the uplink while connected: " << testing::PrintToString(connected);
    // With no resolver manager to configure, DNS is kept in the tunnel by firewall rules, so their
    // table has to be present.
    EXPECT_THAT(netns::nftRuleset(), HasSubstr(std::string("table inet ") + NftDnsRedirect::kTableName));

    vpn().stopVpn();
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot();
    // Cleared after the state is back, so that the datagrams seen next were sent without the
    // tunnel.
    uplink->reset();
    EXPECT_TRUE(allThreeLeave()) << "the machine's DNS is its own again after the disconnect";
}

TEST_F(TunnelLeakTest, TheNextStartAfterACrashGivesTheMachineItsDnsBack)
{
    ASSERT_EQ(connect(), Kind::connected);
    // Drops the session object without a stop; the check that follows confirms that its DNS rules
    // are still in force, as after a crash.
    abandonSession();
    EXPECT_THAT(netns::nftRuleset(), HasSubstr(NftDnsRedirect::kTableName));

    // vpn() builds a new session here, which knows nothing of the old tunnel and has to recognize
    // what is left from the system itself.
    vpn().cleanupLeftovers();
    vpn().teardown();
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot();
    uplink->reset();
    EXPECT_TRUE(allThreeLeave());
}

// The client replaces its own tunnel: a server switch and a failover start the next node's proxy engine
// (about a second), a reconnect after a network change also waits its 2 s pause first.
TEST_F(TunnelLeakTest, NothingLeavesBesideTheTunnelWhileTheClientReplacesItsOwnTunnel)
{
    struct Row {
        const char *name;
        std::chrono::milliseconds between;
        const char *nextNode;
    };
    const std::vector<Row> rows = {
        {"a server switch", 1000ms, "203.0.113.8"},
        {"a failover", 1000ms, "203.0.113.9"},
        {"a reconnect", 3000ms, "203.0.113.9"},
    };
    ASSERT_TRUE(allThreeLeave()) << "the measure must see what leaves without a tunnel";
    ASSERT_EQ(connect(), Kind::connected);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared before the stop, so the whole gap counts: the old tunnel going down, the pause
        // and the new one coming up.
        uplink->reset();
        vpn().stopVpnForSwitch({});
        // Turns the pause into rounds of the generator: 1000 ms are 100 rounds and 3000 ms are
        // 300. Waiting by rounds makes sure that traffic was really sent in the gap.
        EXPECT_TRUE(traffic->waitForRounds(int(row.between / 10ms)));
        std::future<StartVpnOutcome> answer = startVpn(QString::fromLatin1(row.nextNode));
        ASSERT_EQ(kindOf(answer), Kind::connected);
        // Ten more rounds after the answer, to catch a leak at the moment when the guard is lifted
        // and the tunnel takes over.
        EXPECT_TRUE(traffic->waitForRounds(10));
        const std::map<std::string, int> leaked = uplink->leaks();
        EXPECT_TRUE(leaked.empty()) << "left by the uplink: " << testing::PrintToString(leaked);
        EXPECT_THAT(netns::nftRuleset(), Not(HasSubstr(NftSwitchGuard::kTableName))) << "lifted once the tunnel is up";
    }

    // The rows follow one another without a full stop, each replacing the tunnel of the row
    // before, so the network is given back once, here.
    vpn().stopVpn();
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot();
    uplink->reset();
    EXPECT_TRUE(allThreeLeave()) << "the network is the user's again after the disconnect";
}

// While the switch runs only the node's route past the tunnel is open: the next node's engine reaches
// it before the tunnel is up.
TEST_F(TunnelLeakTest, WhileTrafficIsHeldTheNodesOfTheSwitchStayReachable)
{
    ASSERT_EQ(connect(), Kind::connected);
    vpn().stopVpnForSwitch({});
    std::future<StartVpnOutcome> answer = startVpn(QStringLiteral("203.0.113.8"));
    ASSERT_EQ(kindOf(answer), Kind::connected);
    vpn().stopVpnForSwitch({});
    // The stop for a switch works in the background, so the rules are polled for up to 5 seconds
    // instead of read once.
    for (int attempt = 0; attempt < 500 && netns::nftRuleset().find("203.0.113.8") == std::string::npos; ++attempt)
        std::this_thread::sleep_for(10ms);
    EXPECT_THAT(netns::nftRuleset(), AllOf(HasSubstr(NftSwitchGuard::kTableName), HasSubstr("203.0.113.8"),
                                           HasSubstr("oifname { \"lo\", \"marvu\" } accept")));
    vpn().stopVpn();
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot();
}

// A switch that does not end in a tunnel gives the network back: the chain gives up (the user is told),
// the client quits, or it crashed and starts again.
TEST_F(TunnelLeakTest, HeldTrafficIsLetGoWhenNoTunnelFollows)
{
    struct Row {
        const char *name;
        // Run while traffic is held and no tunnel is up; it has to lift the hold with no connect
        // following.
        std::function<void()> end;
    };
    const std::vector<Row> rows = {
        {"the chain gives up", [this] { vpn().stopVpn(); }},
        {"the client quits", [this] { vpn().teardown(); }},
        {"the next start after a crash",
         [this] {
             // The order matters: after the session is dropped, both calls below go to a new one,
             // which first finds the leftover rules and then shuts down.
             abandonSession();
             vpn().cleanupLeftovers();
             vpn().teardown();
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(connect(), Kind::connected);
        vpn().stopVpnForSwitch({});
        // Waits for the guard's table before the counts are cleared, so that the measure covers
        // the held state and not the way into it.
        for (int attempt = 0; attempt < 500 && netns::nftRuleset().find(NftSwitchGuard::kTableName) == std::string::npos;
             ++attempt)
            std::this_thread::sleep_for(10ms);
        uplink->reset();
        EXPECT_TRUE(traffic->waitForRounds(20));
        EXPECT_TRUE(uplink->leaks().empty()) << "held while the switch runs";

        row.end();
        // Also prepares the next row, which connects again and needs the machine free of this
        // row's rules.
        EXPECT_TRUE(waitUntilAsBefore()) << snapshot();
        uplink->reset();
        EXPECT_TRUE(allThreeLeave());
    }
}

// The fixture already runs without a resolver manager; pointing nftPath at a missing file takes
// away the other means. Connecting anyway would let lookups leave by the uplink, so the start has
// to fail.
TEST_F(TunnelLeakTest, WithNoMeansOfKeepingDnsInTheTunnelTheConnectFailsAndLeavesNothing)
{
    nftPath = path("no-nft").string();
    std::future<StartVpnOutcome> answer = startVpn();
    ASSERT_EQ(answer.wait_for(30s), std::future_status::ready);
    const StartVpnOutcome outcome = answer.get();
    EXPECT_EQ(outcome.kind, Kind::dnsConfigFailed);
    // The reason names both means that were tried, so the user can see that either one would do.
    EXPECT_THAT(outcome.reason.toStdString(), AllOf(HasSubstr("no resolver manager"), HasSubstr("no firewall tool")));
    EXPECT_FALSE(vpn().isRunning());
    // By the time DNS fails, other parts of the tunnel may already be in place; they have to be
    // undone as after a normal stop.
    EXPECT_TRUE(waitUntilAsBefore()) << snapshot();
}

}  // namespace
}  // namespace marvu
