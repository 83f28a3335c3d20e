#pragma once

#include "native_vpn_session.h"

#include "fake_dns_config.h"
#include "fake_host_resolver.h"
#include "fake_ipv6_leak_guard.h"
#include "fake_switch_guard.h"
#include "fake_journal.h"
#include "fake_leftover_processes.h"
#include "fake_network_config.h"
#include "fake_tun2socks_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace marvu {

// The recording DNS fake, with hooks that run inside its calls on the caller's thread.
class HookedDnsConfig final : public DnsConfig {
public:
    explicit HookedDnsConfig(FakeJournal *journal) : fake(journal) {}

    PolicyResult setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers) override;
    PolicyResult revertLinkDns(const std::string &linkName) override;

    FakeDnsConfig fake;
    std::function<void()> onSet;
    std::function<void()> onRevert;
};

// A session over the recording fakes, all writing to one journal, on a machine with the uplink
// "uplink0" (default route via 192.0.2.1) and the install folder /opt/marvu. Waits are a millisecond.
// Public, so that the rows of parameterised tests can arrange it.
class NativeVpnSessionTest : public testing::Test {
public:
    static constexpr const char *kVpsIp = "203.0.113.7";

    NativeVpnSessionTest();
    ~NativeVpnSessionTest() override;

    // Made on first use, with `settings` as the test left them.
    NativeVpnSession &vpn();

    std::future<StartVpnOutcome> startVpn(const QString &vpsIp = kVpsIp);
    static StartVpnOutcome outcomeOf(std::future<StartVpnOutcome> &answer);
    StartVpnOutcome connect(const QString &vpsIp = kVpsIp);
    // Waits for the count the session reports.
    qint32 addUpdateBypassRoutes(const QStringList &mirrorUrls);

    // Polls until the condition holds, for at most a few seconds; false when it never did.
    static bool waitUntil(const std::function<bool()> &condition);
    // Nothing of a tunnel is left: the routing table as the session found it, no tun2socks, no DNS, no
    // leak guard.
    bool clean() const;
    bool waitUntilClean() const { return waitUntil([this] { return clean(); }); }
    std::vector<std::string> entriesSince(std::size_t mark) const;
    int tunnelEndedCount() const { return m_tunnelEnded; }
    std::vector<std::string> warnings() const;

    RouteRow uplinkDefaultRoute() const;
    std::string bypassRouteText(const char *verb, const char *vpsIp = kVpsIp) const;
    std::string tunRouteText(const char *verb, IpFamily family, int half, int device) const;
    std::vector<std::string> connectEntries(int device) const;
    std::vector<std::string> tunRouteDeletions(int device) const;

    FakeJournal journal;
    FakeNetworkConfig *network;
    HookedDnsConfig *dns;
    FakeIpv6LeakGuard *guard;
    FakeSwitchGuard *switchGuard;
    FakeTun2socksRunner *tun2socks;
    FakeLeftoverProcesses *leftovers;
    FakeHostResolver *resolver;
    QTemporaryDir logs;
    NativeVpnSession::Settings settings;
    int uplink = 0;

private:
    NativeVpnRoles m_roles;
    std::unique_ptr<NativeVpnSession> m_session;
    std::vector<RouteRow> m_routesBefore;
    std::atomic<int> m_tunnelEnded{0};
    mutable std::mutex m_warningsMutex;
    std::vector<std::string> m_warnings;
};

}  // namespace marvu
