/*
 * Runs the tunnel device set-up against fakes and checks the exact calls, waits, recorded routes
 * and warnings. The network and guard fakes write to one journal, so the order of steps across
 * them can be asserted. Errors queued with failNext are used up one per call of that operation,
 * with 0 letting a call succeed. IPv4 is set up completely before IPv6: an IPv4 failure ends the
 * run with a named step, while an IPv6 failure only turns the leak guard on.
 */
#include "tun_adapter_configuration.h"

#include "fake_dns_config.h"
#include "fake_ipv6_leak_guard.h"
#include "fake_network_config.h"
#include "platform/route_builders.h"

#include <gmock/gmock.h>

#include <cerrno>

namespace marvu {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::ElementsAreArray;
using Operation = FakeNetworkConfig::Operation;

// The configuration over the recording fakes, with every wait recorded instead of slept.
class TunAdapterConfigurationTest : public testing::Test {
protected:
    TunAdapterConfiguration::Outcome configure()
    {
        return configuration.configureTunAdapter(tun, [this](std::chrono::milliseconds wait) { waits.push_back(wait); });
    }

    // Builds the journal line expected for one half of a default route, 0 for the lower and 1 for
    // the upper.
    std::string route(IpFamily family, int half) const
    {
        return "net: addRoute " + tunDefaultRoutes(family, tun, 5).at(half).toString();
    }

    // Counts attempts, not successes, because a refused call is journalled too.
    std::vector<std::string> addRouteCalls(IpFamily family, int half) const
    {
        std::vector<std::string> calls;
        for (const std::string &entry : journal.entries())
            if (entry == route(family, half))
                calls.push_back(entry);
        return calls;
    }

    std::string addressOf(const char *address) const
    {
        return std::string("net: addAddress ") + address + " dev " + std::to_string(tun);
    }

    // Declaration order matters: the journal comes before the fakes that point to it, and the
    // network before the link index taken from it.
    FakeJournal journal;
    FakeNetworkConfig network{&journal};
    FakeDnsConfig dns{&journal};
    FakeIpv6LeakGuard guard{&journal};
    NativeVpnState state;
    // Tests change these after the configuration is built, and the changes still take effect.
    NativeVpnTimings timings;
    std::vector<std::string> warnings;
    TunAdapterConfiguration configuration{network, dns, guard, state, timings,
                                          [this](const std::string &line) { warnings.push_back(line); }};
    const int tun = network.addLink("marvu", true);
    std::vector<std::chrono::milliseconds> waits;
};

TEST_F(TunAdapterConfigurationTest, SetsTheDeviceUpAddressesItAndSplitsBothDefaultRoutesOverIt)
{
    const TunAdapterConfiguration::Outcome outcome = configure();

    EXPECT_TRUE(outcome.usable());
    EXPECT_THAT(journal.entries(),
                ElementsAre("net: setLinkUp " + std::to_string(tun), addressOf("10.0.0.2/24"), route(IpFamily::V4, 0),
                            route(IpFamily::V4, 1), addressOf("fd00:dead:beef::1/128"), route(IpFamily::V6, 0),
                            route(IpFamily::V6, 1)));
    EXPECT_THAT(waits, ElementsAre()) << "addresses the kernel shows at once need no settling";
    EXPECT_EQ(state.tunRoutesV4, tunDefaultRoutes(IpFamily::V4, tun, 5));
    EXPECT_EQ(state.tunRoutesV6, tunDefaultRoutes(IpFamily::V6, tun, 5));
    EXPECT_FALSE(guard.isEnabled());
}

TEST_F(TunAdapterConfigurationTest, RoutesWaitUntilTheKernelShowsEachAddressUsable)
{
    // Each address is polled separately, so confirming the IPv4 one does not spare the IPv6 one
    // its own three waits.
    timings.addressPollInterval = 10ms;
    network.confirmAddressesAfterLooks(3);

    EXPECT_TRUE(configure().usable());
    EXPECT_THAT(waits, ElementsAreArray(std::vector(6, 10ms))) << "three looks for each of the two addresses";
}

TEST_F(TunAdapterConfigurationTest, AnAddressNeverShownHoldsTheRoutesNoLongerThanTheSettleTime)
{
    timings.addressSettle = 200ms;
    timings.addressPollInterval = 10ms;
    network.confirmAddressesAfterLooks(1000);

    EXPECT_TRUE(configure().usable());
    // 200ms at 10ms a look is 20 waits for each address, 40 for both. Running out of time is no
    // failure: the routes are still added.
    EXPECT_THAT(waits, ElementsAreArray(std::vector(40, 10ms)));
    EXPECT_EQ(state.tunRoutesV4, tunDefaultRoutes(IpFamily::V4, tun, 5));
}

TEST_F(TunAdapterConfigurationTest, RetriesARouteTheSystemIsNotReadyForAfterTheTablesDelays)
{
    // All three errors fall on the lower IPv4 half, so it takes four tries. The other routes
    // succeed at once and add no waits.
    network.failNext(Operation::AddRoute, {ENETDOWN, ENODEV, ENETDOWN});

    EXPECT_TRUE(configure().usable());
    EXPECT_EQ(addRouteCalls(IpFamily::V4, 0).size(), 4u);
    EXPECT_THAT(waits, ElementsAre(200ms, 500ms, 1000ms)) << "no wait before the first try";
    EXPECT_EQ(state.tunRoutesV4.size(), 2u);
}

// One IPv4 failure: the errors to queue, the step and error number expected in the outcome, and
// how often the lower IPv4 half is tried.
struct FailureRow {
    const char *name;
    std::vector<int> addressErrors;
    std::vector<int> routeErrors;
    std::string step;
    int errorNumber;
    std::size_t lowerHalfTries;
};

// Names the row in test names and failure messages.
void PrintTo(const FailureRow &row, std::ostream *out)
{
    *out << row.name;
}

class TunAdapterConfigurationFailure : public TunAdapterConfigurationTest,
                                       public testing::WithParamInterface<FailureRow> {};

TEST_P(TunAdapterConfigurationFailure, NamesTheStepAndTheErrorAndInstallsNoMoreIpv4)
{
    const FailureRow &row = GetParam();
    network.failNext(Operation::AddAddress, row.addressErrors);
    network.failNext(Operation::AddRoute, row.routeErrors);

    const TunAdapterConfiguration::Outcome outcome = configure();

    EXPECT_EQ(outcome.step, row.step);
    EXPECT_EQ(outcome.errorNumber, row.errorNumber);
    EXPECT_EQ(addRouteCalls(IpFamily::V4, 0).size(), row.lowerHalfTries);
    EXPECT_TRUE(addRouteCalls(IpFamily::V4, 1).empty());
    // Nothing was installed, so nothing may be recorded for later removal.
    EXPECT_TRUE(state.tunRoutesV4.empty());
    EXPECT_TRUE(addRouteCalls(IpFamily::V6, 0).empty());
    EXPECT_FALSE(guard.isEnabled());
}

// A refused address means no route is tried, and EINVAL is not retried. ENETDOWN is retried until
// the seventh try, which is the last: an eighth would find the queue empty and succeed.
INSTANTIATE_TEST_SUITE_P(
    Steps, TunAdapterConfigurationFailure,
    testing::Values(FailureRow{"AddressRefused", {EPERM}, {}, "assign-ip", EPERM, 0},
                    FailureRow{"RouteRefusedOutright", {}, {EINVAL}, "add-default-route", EINVAL, 1},
                    FailureRow{"RouteNeverReady", {}, std::vector<int>(7, ENETDOWN), "add-default-route", ENETDOWN, 7}),
    [](const testing::TestParamInfo<FailureRow> &info) { return info.param.name; });

TEST_F(TunAdapterConfigurationTest, WhatExistsAlreadyCountsAsInstalled)
{
    // EEXIST for both addresses and the lower IPv4 half. The route found in place is recorded like
    // a new one.
    network.failNext(Operation::AddAddress, {EEXIST, EEXIST});
    network.failNext(Operation::AddRoute, {EEXIST});

    EXPECT_TRUE(configure().usable());
    EXPECT_EQ(state.tunRoutesV4, tunDefaultRoutes(IpFamily::V4, tun, 5));
    EXPECT_FALSE(guard.isEnabled());
}

TEST_F(TunAdapterConfigurationTest, Ipv6ThatCannotBeCarriedTurnsTheLeakGuardOnAndStillSucceeds)
{
    // No IPv6 address: no IPv6 route is tried.
    network.failNext(Operation::AddAddress, {0, EACCES});
    // The 0 let the IPv4 address through and EACCES hit the IPv6 one.
    EXPECT_TRUE(configure().usable());
    EXPECT_TRUE(addRouteCalls(IpFamily::V6, 0).empty());
    EXPECT_EQ(journal.entries().back(), "guard: enable marvu");
    EXPECT_TRUE(state.tunRoutesV6.empty());

    // An IPv6 route refused: the half that was installed stays recorded, so it is removed later.
    network.removeLink("marvu");
    const int second = network.addLink("marvu", true);
    // Clears what the first run left, so the checks below see only the second.
    state.tunRoutesV4.clear();
    journal.clear();
    // The zeros cover both IPv4 halves and the lower IPv6 half; EINVAL meets the upper IPv6 half,
    // so only the lower one is recorded.
    network.failNext(Operation::AddRoute, {0, 0, 0, EINVAL});
    EXPECT_TRUE(configuration.configureTunAdapter(second, [](std::chrono::milliseconds) {}).usable());
    EXPECT_EQ(journal.entries().back(), "guard: enable marvu");
    EXPECT_THAT(state.tunRoutesV6, ElementsAreArray(std::vector{tunDefaultRoutes(IpFamily::V6, second, 5).front()}));
}

TEST_F(TunAdapterConfigurationTest, ALinkThatNeverComesUpIsWaitedForThirtyTimesThenConfiguredAnyway)
{
    network.failNext(Operation::SetLinkUp, {EPERM});
    // Keeps the route retries short, since the link stays down and each would fail.
    timings.routeRetryDelays = {0ms};

    const TunAdapterConfiguration::Outcome outcome = configure();

    // Stops the test before the range below could run past the end. More waits than 30 are
    // allowed.
    ASSERT_GE(waits.size(), 30u);
    EXPECT_EQ(std::vector(waits.begin(), waits.begin() + 30), std::vector(30, 100ms));
    // Straight after the failed link call comes the address, so that failure alone does not end
    // the run. The outcome names the route step instead.
    EXPECT_EQ(journal.entries().at(1), addressOf("10.0.0.2/24"));
    EXPECT_EQ(outcome.step, "add-default-route") << "routes on a device that is down are refused";
    EXPECT_EQ(outcome.errorNumber, ENETDOWN);
}

TEST_F(TunAdapterConfigurationTest, DnsPointsAtTheTwoResolversAndIsRevertedOnlyWhileTheDeviceExists)
{
    configuration.setTunDnsServers();
    configuration.resetTunDns();
    network.removeLink("marvu");
    // With the link gone this adds no call, which leaves a single revert in the list.
    configuration.resetTunDns();
    EXPECT_THAT(dns.calls(), ElementsAre("set marvu 1.1.1.1 8.8.8.8", "revert marvu"));
}

TEST_F(TunAdapterConfigurationTest, AMissingManagerIsReportedOnceAndFailuresEveryTime)
{
    dns.setResult(PolicyResult::notAvailable("DNS: no resolver manager (systemd-resolved is not running)"));
    EXPECT_EQ(configuration.setTunDnsServers().status(), PolicyResult::Status::NotAvailable) << "the caller decides";
    // The set call and both resets meet the same missing manager, yet one warning covers all
    // three. The guard failures below are not merged: two calls give two lines.
    configuration.resetTunDns();
    configuration.resetTunDns();
    guard.setResult(PolicyResult::failed("disable IPv6 leak guard: exit code 1"));
    configuration.disableIpv6LeakGuard();
    configuration.disableIpv6LeakGuard();
    EXPECT_THAT(warnings, ElementsAre("DNS: no resolver manager (systemd-resolved is not running); going on without it",
                                      "disable IPv6 leak guard: exit code 1", "disable IPv6 leak guard: exit code 1"));
}

}  // namespace
}  // namespace marvu
