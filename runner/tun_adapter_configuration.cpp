/*
 * Takes a TUN device from freshly created to carrying traffic, in a fixed order: link up, address,
 * then the routes that use it, IPv4 before IPv6. An IPv4 failure ends the work and names the step;
 * an IPv6 failure turns on the leak guard and still gives a usable outcome. Default routes go into
 * the shared state as they are installed. The caller supplies the sleep function used for the
 * waits and retry delays. DNS has its own calls and is not touched by configureTunAdapter().
 */
#include "tun_adapter_configuration.h"

#include "platform/road_step.h"
#include "platform/route_builders.h"

#include <optional>

namespace marvu {
namespace {

const char kAdapterName[] = "marvu";

const IpAddress &tunAddress(IpFamily family)
{
    // The parse result is dereferenced unchecked, so these texts must stay valid addresses.
    static const IpAddress v4 = *IpAddress::parse("10.0.0.2");
    static const IpAddress v6 = *IpAddress::parse("fd00:dead:beef::1");
    return family == IpFamily::V4 ? v4 : v6;
}

int tunPrefixLength(IpFamily family)
{
    // A prefix of 24 puts a network of 256 addresses on the device; 128 covers just the device's
    // own address.
    return family == IpFamily::V4 ? 24 : 128;
}

const std::vector<IpAddress> &dnsServers()
{
    static const std::vector<IpAddress> servers{*IpAddress::parse("1.1.1.1"), *IpAddress::parse("8.8.8.8")};
    return servers;
}

}  // namespace

TunAdapterConfiguration::TunAdapterConfiguration(NetworkConfig &network, DnsConfig &dns, Ipv6LeakGuard &leakGuard,
                                                 NativeVpnState &state, const NativeVpnTimings &timings,
                                                 PolicyWarnings::Warn warn)
    : m_network(network),
      m_dns(dns),
      m_leakGuard(leakGuard),
      m_state(state),
      m_timings(timings),
      m_dnsWarnings(warn),
      m_leakGuardWarnings(warn)
{
}

TunAdapterConfiguration::Outcome TunAdapterConfiguration::configureTunAdapter(int interfaceIndex, const Sleep &sleep)
{
    // tun2socks leaves the device down; routes on a down device are refused.
    std::optional<RoadStep> step(std::in_place, "host: link up");
    m_network.setLinkUp(interfaceIndex);
    step.reset();
    waitForLink(interfaceIndex, sleep);

    step.emplace("host: IPv4 address");
    const NetStatus v4Address = m_network.addAddress(interfaceIndex, tunAddress(IpFamily::V4), tunPrefixLength(IpFamily::V4));
    step.reset();
    if (!v4Address.installed())
        return {kStepAssignIp, v4Address.errorNumber()};
    waitForAddress(interfaceIndex, tunAddress(IpFamily::V4), sleep);
    step.emplace("host: IPv4 default routes");
    const NetStatus v4Routes = addDefaultRoutes(IpFamily::V4, interfaceIndex, sleep);
    step.reset();
    if (!v4Routes.ok())
        return {kStepAddDefaultRoute, v4Routes.errorNumber()};

    step.emplace("host: IPv6 address");
    const NetStatus v6Address = m_network.addAddress(interfaceIndex, tunAddress(IpFamily::V6), tunPrefixLength(IpFamily::V6));
    step.reset();
    // IPv4 already works here, so the empty outcome reports success. The guard takes the place of
    // the missing IPv6 routes.
    if (!v6Address.installed()) {
        enableIpv6LeakGuard();
        return {};
    }
    waitForAddress(interfaceIndex, tunAddress(IpFamily::V6), sleep);
    step.emplace("host: IPv6 default routes");
    const bool v6Routed = addDefaultRoutes(IpFamily::V6, interfaceIndex, sleep).ok();
    step.reset();
    // One half of the IPv6 route may be installed and recorded by now. It stays in the state, and
    // the guard is turned on all the same.
    if (!v6Routed)
        enableIpv6LeakGuard();
    return {};
}

void TunAdapterConfiguration::waitForLink(int interfaceIndex, const Sleep &sleep)
{
    // With the defaults this pauses for 30 times 100 ms, 3 s in all, and then returns without
    // reporting that the link never came up.
    for (int attempt = 1; attempt <= m_timings.linkWaitAttempts; ++attempt) {
        std::optional<RoadStep> step(std::in_place, "host: link look");
        if (m_network.isLinkUp(interfaceIndex))
            return;
        // emplace() destroys the step of the look before it creates the one of the pause.
        step.emplace("host: link look pause");
        sleep(m_timings.linkWaitInterval);
    }
}

void TunAdapterConfiguration::waitForAddress(int interfaceIndex, const IpAddress &address, const Sleep &sleep)
{
    const RoadStep step("host: address settle");
    // Counts the sleeps asked for, not the time the looks take: with 200 ms and 10 ms there are at
    // most 20 sleeps. The poll interval must be above zero, or this would not grow.
    std::chrono::milliseconds waited{0};
    while (!m_network.hasUsableAddress(interfaceIndex, address) && waited < m_timings.addressSettle) {
        sleep(m_timings.addressPollInterval);
        waited += m_timings.addressPollInterval;
    }
}

NetStatus TunAdapterConfiguration::addDefaultRoutes(IpFamily family, int interfaceIndex, const Sleep &sleep)
{
    for (const RouteRow &row : tunDefaultRoutes(family, interfaceIndex, kRouteMetric)) {
        const NetStatus status = addRouteWithRetries(row, sleep);
        if (!status.ok())
            return status;
        // The lock covers just the recording and is released at the end of each round, so it is
        // not held while the next route waits for a retry. Recording row by row keeps the first
        // half known when the second one fails.
        std::lock_guard lock(m_state.lock);
        (family == IpFamily::V4 ? m_state.tunRoutesV4 : m_state.tunRoutesV6).push_back(row);
    }
    return NetStatus::success();
}

NetStatus TunAdapterConfiguration::addRouteWithRetries(const RouteRow &row, const Sleep &sleep)
{
    NetStatus status = NetStatus::success();
    // The default list allows seven tries, the first at once, with up to 9.7 s of delays for one
    // route.
    for (const std::chrono::milliseconds delay : m_timings.routeRetryDelays) {
        if (delay.count() > 0) {
            const RoadStep step("host: route retry delay");
            sleep(delay);
        }
        status = m_network.addRoute(row);
        if (status.installed())
            return NetStatus::success();
        // Waiting can help only a device that is not ready yet; another kind of error goes back to
        // the caller at once.
        if (status.kind() != NetErrorKind::NotReady)
            return status;
    }
    // Every try was refused as not ready, and the last refusal is what the caller sees.
    return status;
}

PolicyResult TunAdapterConfiguration::setTunDnsServers()
{
    return m_dns.setLinkDns(kAdapterName, dnsServers());
}

void TunAdapterConfiguration::resetTunDns()
{
    if (m_network.linkIndex(kAdapterName))
        m_dnsWarnings.report(m_dns.revertLinkDns(kAdapterName));
    else
        m_dnsWarnings.report(m_dns.removeLeftovers());
}

void TunAdapterConfiguration::enableIpv6LeakGuard()
{
    const RoadStep step("host: leak guard");
    m_leakGuardWarnings.report(m_leakGuard.enable(kAdapterName));
}

void TunAdapterConfiguration::disableIpv6LeakGuard()
{
    m_leakGuardWarnings.report(m_leakGuard.disable());
}

}  // namespace marvu
