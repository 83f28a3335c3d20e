/*
 * Builds a VPN session on fakes and gives the tests ways to start it, wait for it and predict its
 * journal. The constructor makes the fakes, keeps plain pointers to them and hands their ownership
 * to the session, which is created on the first call of vpn(). That call also notes the routing
 * table against which clean() later compares. Session callbacks may come from another thread, so
 * answers travel through promises, warnings are guarded by a mutex and the count of ended tunnels
 * is atomic.
 */
#include "native_vpn_session_fixture.h"

#include "platform/route_builders.h"

#include <thread>

namespace marvu {

using namespace std::chrono_literals;

PolicyResult HookedDnsConfig::setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers)
{
    // The hook runs after the fake has applied and recorded the servers, so whatever it triggers
    // finds DNS already set.
    PolicyResult result = fake.setLinkDns(linkName, servers);
    if (onSet)
        onSet();
    return result;
}

PolicyResult HookedDnsConfig::revertLinkDns(const std::string &linkName)
{
    // The hook runs first, so one that blocks delays both the revert and its journal entry.
    if (onRevert)
        onRevert();
    return fake.revertLinkDns(linkName);
}

NativeVpnSessionTest::NativeVpnSessionTest()
{
    // The network fake comes before the process fake, which keeps a reference to it. The plain
    // pointers stay usable after the moves because only ownership changes hands.
    auto networkRole = std::make_unique<FakeNetworkConfig>(&journal);
    network = networkRole.get();
    auto dnsRole = std::make_unique<HookedDnsConfig>(&journal);
    dns = dnsRole.get();
    auto guardRole = std::make_unique<FakeIpv6LeakGuard>(&journal);
    guard = guardRole.get();
    auto processRole = std::make_unique<FakeTun2socksRunner>(*network, journal);
    tun2socks = processRole.get();
    auto leftoverRole = std::make_unique<FakeLeftoverProcesses>(&journal);
    leftovers = leftoverRole.get();
    auto resolverRole = std::make_unique<FakeHostResolver>();
    resolver = resolverRole.get();
    auto switchGuardRole = std::make_unique<FakeSwitchGuard>(&journal);
    switchGuard = switchGuardRole.get();
    m_roles = {std::move(networkRole), std::move(dnsRole),      std::move(guardRole),   std::move(processRole),
               std::move(leftoverRole), std::move(resolverRole), std::move(switchGuardRole)};

    // The index must be stored first, since uplinkDefaultRoute() reads it.
    uplink = network->addLink("uplink0");
    network->seedRoute(uplinkDefaultRoute());

    settings.installFolder = "/opt/marvu";
    settings.logsFolder = logs.filePath("logs").toStdString();
    settings.warn = [this](const std::string &line) {
        std::lock_guard lock(m_warningsMutex);
        m_warnings.push_back(line);
    };
    // Pauses and poll intervals are cut to keep the tests quick. The teardown wait stays at 5 s
    // because it is an upper bound that a normal teardown does not use up.
    NativeVpnTimings &timings = settings.timings;
    timings.adapterWaitInterval = 1ms;
    timings.linkWaitInterval = 1ms;
    timings.addressSettle = 0ms;
    timings.routeRetryDelays = {0ms, 1ms, 1ms, 1ms, 1ms, 1ms, 1ms};
    timings.tun2socksStopGrace = 20ms;
    timings.exitWatchInterval = 5ms;
    timings.teardownWait = 5s;
}

NativeVpnSessionTest::~NativeVpnSessionTest()
{
    // Members are destroyed in reverse order of declaration, so the warnings, their mutex and the
    // counter would go before the session. Ending it here keeps its callbacks from touching them.
    m_session.reset();
}

NativeVpnSession &NativeVpnSessionTest::vpn()
{
    if (!m_session) {
        // Taken before the session exists, so routes a test seeded or removed earlier belong to
        // the baseline. The roles are moved out, so the session can be made only once.
        m_routesBefore = network->routes();
        m_session = std::make_unique<NativeVpnSession>(std::move(m_roles), settings);
        m_session->setTunnelEndedNotifier([this] { ++m_tunnelEnded; });
    }
    return *m_session;
}

std::future<StartVpnOutcome> NativeVpnSessionTest::startVpn(const QString &vpsIp)
{
    // Shared so that the promise lives until the callback runs, even when the caller has stopped
    // waiting. A second answer would make set_value throw.
    auto answer = std::make_shared<std::promise<StartVpnOutcome>>();
    std::future<StartVpnOutcome> future = answer->get_future();
    vpn().startVpn(vpsIp, ConnectTicket([answer](const StartVpnOutcome &outcome) { answer->set_value(outcome); }));
    return future;
}

// Uses up the future, so it can be called once for each start. After a timeout it records a
// failure and returns busy so that the test can go on.
StartVpnOutcome NativeVpnSessionTest::outcomeOf(std::future<StartVpnOutcome> &answer)
{
    if (answer.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "startVpn was never answered";
        return StartVpnOutcome::Kind::busy;
    }
    return answer.get();
}

StartVpnOutcome NativeVpnSessionTest::connect(const QString &vpsIp)
{
    std::future<StartVpnOutcome> answer = startVpn(vpsIp);
    return outcomeOf(answer);
}

qint32 NativeVpnSessionTest::addUpdateBypassRoutes(const QStringList &mirrorUrls)
{
    auto answer = std::make_shared<std::promise<qint32>>();
    std::future<qint32> recorded = answer->get_future();
    vpn().addUpdateBypassRoutes(mirrorUrls, [answer](qint32 count) { answer->set_value(count); });
    if (recorded.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "addUpdateBypassRoutes never answered";
        // No real count is negative, so a comparison with an expected count fails as well.
        return -1;
    }
    return recorded.get();
}

// Sleeps between checks without running Qt's event loop, so the condition must not depend on
// events delivered to this thread.
bool NativeVpnSessionTest::waitUntil(const std::function<bool()> &condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool NativeVpnSessionTest::clean() const
{
    // The resolver manager drops a link's DNS settings with the link.
    const bool dnsSet = dns->fake.serversOf("marvu") && network->linkIndex("marvu");
    // Meaningful only once vpn() has been called, as the baseline is empty before that. The
    // comparison covers the order of the routes too.
    return network->routes() == m_routesBefore && tun2socks->runningCount() == 0 && !dnsSet && !guard->isEnabled();
}

std::vector<std::string> NativeVpnSessionTest::entriesSince(std::size_t mark) const
{
    const std::vector<std::string> entries = journal.entries();
    // A mark beyond the end gives an empty list. With 14 entries, a mark of 11 gives the last
    // three.
    return std::vector(entries.begin() + static_cast<std::ptrdiff_t>(std::min(mark, entries.size())), entries.end());
}

std::vector<std::string> NativeVpnSessionTest::warnings() const
{
    std::lock_guard lock(m_warningsMutex);
    return m_warnings;
}

RouteRow NativeVpnSessionTest::uplinkDefaultRoute() const
{
    RouteRow row;
    row.gateway = IpAddress::parse("192.0.2.1");
    row.interfaceIndex = uplink;
    row.metric = 100;
    row.protocol = 4;
    row.table = 254;
    return row;
}

// Uses the route builder itself, so the text follows its format. The address must parse, because
// the result is dereferenced unchecked.
std::string NativeVpnSessionTest::bypassRouteText(const char *verb, const char *vpsIp) const
{
    return std::string("net: ") + verb + "Route " + hostBypassRoute(uplinkDefaultRoute(), *IpAddress::parse(vpsIp), 1).toString();
}

// The half is 0 or 1, one for each of the two routes that together cover a family's address space.
std::string NativeVpnSessionTest::tunRouteText(const char *verb, IpFamily family, int half, int device) const
{
    return std::string("net: ") + verb + "Route " + tunDefaultRoutes(family, device, 5).at(half).toString();
}

// The whole journal of a successful connect, in order. A step added to or moved in the session has
// to be changed here as well.
std::vector<std::string> NativeVpnSessionTest::connectEntries(int device) const
{
    const std::string index = std::to_string(device);
    return {bypassRouteText("add"),
            "net: removeStaleTunLink marvu",
            "tun2socks: start",
            "net: setLinkUp " + index,
            "net: addAddress 10.0.0.2/24 dev " + index,
            tunRouteText("add", IpFamily::V4, 0, device),
            tunRouteText("add", IpFamily::V4, 1, device),
            "net: addAddress fd00:dead:beef::1/128 dev " + index,
            tunRouteText("add", IpFamily::V6, 0, device),
            tunRouteText("add", IpFamily::V6, 1, device),
            "dns: set marvu 1.1.1.1 8.8.8.8"};
}

std::vector<std::string> NativeVpnSessionTest::tunRouteDeletions(int device) const
{
    return {tunRouteText("delete", IpFamily::V4, 0, device), tunRouteText("delete", IpFamily::V4, 1, device),
            tunRouteText("delete", IpFamily::V6, 0, device), tunRouteText("delete", IpFamily::V6, 1, device)};
}

}  // namespace marvu
