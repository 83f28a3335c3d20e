/*
 * Pins the answers of the fake network, DNS and leak guard objects. The network fake and the guard
 * write to one shared journal, so the order of calls across both can be checked as a single list.
 * State carries from step to step: a link must exist and be up before a route goes in, and the
 * route must be there before it can be deleted. The DNS fake keeps its own list of calls.
 */
#include "fake_dns_config.h"
#include "fake_ipv6_leak_guard.h"
#include "fake_network_config.h"
#include "platform/route_builders.h"

#include <gmock/gmock.h>

#include <cerrno>

namespace marvu {
namespace {

using ::testing::ElementsAre;

// The session's tests lean on the fake answering as the kernel does; these are the answers they use.
TEST(FakeNetworkConfigTest, AnswersAsTheKernelDoesAndFollowsItsScript)
{
    FakeJournal journal;
    FakeNetworkConfig network(&journal);
    FakeIpv6LeakGuard guard(&journal);
    const int tun = network.addLink("marvu", true);
    const RouteRow lowerHalf = tunDefaultRoutes(IpFamily::V4, tun, 5).front();

    // Interface 99 was never added, which counts as not ready; the link that exists but is still
    // down gives ENETDOWN.
    EXPECT_EQ(network.addRoute(tunDefaultRoutes(IpFamily::V4, 99, 5).front()).kind(), NetErrorKind::NotReady);
    EXPECT_EQ(network.addRoute(lowerHalf).errorNumber(), ENETDOWN);
    ASSERT_TRUE(network.setLinkUp(tun).ok());
    // The scripted failure is used up by one call: the same route fails next, succeeds right
    // after, and from then on is a duplicate.
    network.failNext(FakeNetworkConfig::Operation::AddRoute, {ENODEV, 0});
    EXPECT_EQ(network.addRoute(lowerHalf).kind(), NetErrorKind::NotReady);
    EXPECT_TRUE(network.addRoute(lowerHalf).ok());
    EXPECT_EQ(network.addRoute(lowerHalf).kind(), NetErrorKind::AlreadyExists);
    guard.enable("marvu");
    EXPECT_TRUE(network.deleteRoute(lowerHalf).ok());
    EXPECT_EQ(network.deleteRoute(lowerHalf).kind(), NetErrorKind::NotFound);

    EXPECT_EQ(network.removeStaleTunLink("marvu").value(), true);
    EXPECT_EQ(network.linkIndex("marvu"), std::nullopt);
    const std::string route = "Route " + lowerHalf.toString();
    const std::string missing = "Route " + tunDefaultRoutes(IpFamily::V4, 99, 5).front().toString();
    // Refused calls are journaled too: the four adds of this route include just one that
    // succeeded. addLink, failNext and linkIndex leave no entry.
    EXPECT_THAT(journal.entries(), ElementsAre("net: add" + missing, "net: add" + route,
                                               "net: setLinkUp " + std::to_string(tun), "net: add" + route,
                                               "net: add" + route, "net: add" + route, "guard: enable marvu", "net: delete" + route,
                                               "net: delete" + route, "net: removeStaleTunLink marvu"));
}

TEST(FakeDnsConfigTest, KeepsServersUntilRevertedUnlessToldToFail)
{
    FakeDnsConfig dns;
    const std::vector<IpAddress> servers{*IpAddress::parse("1.1.1.1")};
    EXPECT_TRUE(dns.setLinkDns("marvu", servers).ok());
    EXPECT_EQ(dns.serversOf("marvu"), servers);
    EXPECT_TRUE(dns.revertLinkDns("marvu").ok());
    EXPECT_EQ(dns.serversOf("marvu"), std::nullopt);

    // The scripted result also keeps the servers from being stored, yet the call is still
    // recorded.
    dns.setResult(PolicyResult::notAvailable("DNS: no resolver manager"));
    EXPECT_EQ(dns.setLinkDns("marvu", servers).status(), PolicyResult::Status::NotAvailable);
    EXPECT_EQ(dns.serversOf("marvu"), std::nullopt);
    EXPECT_THAT(dns.calls(), ElementsAre("set marvu 1.1.1.1", "revert marvu", "set marvu 1.1.1.1"));
}

}  // namespace
}  // namespace marvu
