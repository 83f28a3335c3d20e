#pragma once

#include "native_vpn_state.h"
#include "native_vpn_timings.h"
#include "policy_warnings.h"

#include "platform/dns_config.h"
#include "platform/ipv6_leak_guard.h"
#include "platform/network_config.h"

#include <chrono>
#include <functional>
#include <string>

namespace marvu {

// Makes the TUN device the machine's way out: it sets the device up, gives it an IPv4 and an IPv6
// address and the default routes of both families, points DNS at two public resolvers, and, when IPv6
// cannot go into the tunnel, turns on the IPv6 leak guard so that global IPv6 cannot leave beside it.
// The default routes it installs are recorded in the state; the addresses go with the device.
class TunAdapterConfiguration {
public:
    static constexpr const char *kStepAssignIp = "assign-ip";
    static constexpr const char *kStepAddDefaultRoute = "add-default-route";
    static constexpr std::uint32_t kRouteMetric = 5;

    // The step that made the device unusable and the system's error number; no step when it is usable.
    struct Outcome {
        std::string step;
        int errorNumber = 0;
        bool usable() const { return step.empty(); }
    };

    using Sleep = std::function<void(std::chrono::milliseconds)>;

    TunAdapterConfiguration(NetworkConfig &network, DnsConfig &dns, Ipv6LeakGuard &leakGuard, NativeVpnState &state,
                            const NativeVpnTimings &timings, PolicyWarnings::Warn warn);

    // IPv4 trouble makes the device unusable; IPv6 trouble never does, it turns the leak guard on instead.
    Outcome configureTunAdapter(int interfaceIndex, const Sleep &sleep);

    // Points every DNS query into the tunnel; a result other than done means queries may leave beside it.
    PolicyResult setTunDnsServers();
    // Results are reported through the host's log, never to the caller. A device that is gone took its
    // per-link DNS settings with it; what did not go with it is removed then.
    void resetTunDns();
    void enableIpv6LeakGuard();
    void disableIpv6LeakGuard();

private:
    void waitForLink(int interfaceIndex, const Sleep &sleep);
    void waitForAddress(int interfaceIndex, const IpAddress &address, const Sleep &sleep);
    // Both halves of the family's default route, each recorded once installed; the first failure ends it.
    NetStatus addDefaultRoutes(IpFamily family, int interfaceIndex, const Sleep &sleep);
    NetStatus addRouteWithRetries(const RouteRow &row, const Sleep &sleep);

    NetworkConfig &m_network;
    DnsConfig &m_dns;
    Ipv6LeakGuard &m_leakGuard;
    NativeVpnState &m_state;
    const NativeVpnTimings &m_timings;
    PolicyWarnings m_dnsWarnings;
    PolicyWarnings m_leakGuardWarnings;
};

}  // namespace marvu
