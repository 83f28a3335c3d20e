/*
 * Checks the Windows network queries against a namespace whose links, routes and addresses are
 * known beforehand. The fixture skips each test unless the environment says that the namespace is
 * ready; the tests then look up the TUN device by name and use its index for all further queries.
 */
#include "platform/physical_default_route.h"
#include "windows/windows_network_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace marvu;

namespace {

// Only for literals known to be valid, since the result is dereferenced unchecked.
IpAddress ip(const char *text)
{
    return *IpAddress::parse(text);
}

// What run_in_wine_netns.sh made: the only links are lo and the TUN device "marvu".
class WindowsNetworkInNamespace : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char *reason = std::getenv("MARVU_NETNS_UNAVAILABLE"))
            GTEST_SKIP() << "no private network namespace: " << reason;
        // The null test has to come first, because a std::string can't be made from a null
        // pointer.
        if (const char *ready = std::getenv("MARVU_NETNS_READY"); !ready || std::string(ready) != "1")
            GTEST_SKIP() << "not started by run_in_wine_netns.sh";
    }

    WindowsNetworkConfig network;
};

}  // namespace

TEST_F(WindowsNetworkInNamespace, FindsTheTunDeviceByNameAndReadsItsRoutes)
{
    const std::optional<int> tun = network.linkIndex("marvu");
    ASSERT_TRUE(tun);
    EXPECT_GT(*tun, 0);
    EXPECT_EQ(network.linkIndex("uplink0"), std::nullopt);

    const NetResult<std::vector<RouteRow>> routes = network.listRoutes(IpFamily::V4);
    ASSERT_TRUE(routes.ok()) << routes.status().message();
    // Collected so that a failed check prints the whole route table.
    std::string listed;
    for (const RouteRow &row : routes.value())
        listed += row.toString() + "\n";
    // Matches a route on the TUN device without a gateway; the metrics 7 and 9 tell the two
    // expected routes apart.
    const auto on = [&](const char *destination, int prefixLength, std::uint32_t metric) {
        return std::any_of(routes.value().begin(), routes.value().end(), [&](const RouteRow &row) {
            return row.destination == ip(destination) && row.prefixLength == prefixLength && !row.gateway
                   && row.interfaceIndex == *tun && row.metric == metric;
        });
    };
    EXPECT_TRUE(on("198.51.100.0", 24, 7)) << listed;
    EXPECT_TRUE(on("0.0.0.0", 0, 9)) << listed;

    // The TUN device's own default route is the only one, so it is chosen unless it is excluded.
    const std::optional<RouteRow> chosen = findPhysicalDefaultRoute(network, IpFamily::V4, 0);
    ASSERT_TRUE(chosen) << listed;
    EXPECT_EQ(chosen->interfaceIndex, *tun);
    // With the TUN device excluded no default route is left, so the result is empty.
    EXPECT_EQ(findPhysicalDefaultRoute(network, IpFamily::V4, *tun), std::nullopt) << listed;

}

TEST_F(WindowsNetworkInNamespace, SeesTheTunDeviceUpWithItsAddressesReady)
{
    const std::optional<int> tun = network.linkIndex("marvu");
    ASSERT_TRUE(tun);
    EXPECT_TRUE(network.isLinkUp(*tun));
    // With only two links in the namespace, an index 100 higher belongs to none, and the answer
    // has to be false, not an error.
    EXPECT_FALSE(network.isLinkUp(*tun + 100));
    EXPECT_TRUE(network.hasUsableAddress(*tun, ip("10.0.0.2")));
    EXPECT_TRUE(network.hasUsableAddress(*tun, ip("fd00:dead:beef::1")));
    EXPECT_FALSE(network.hasUsableAddress(*tun, ip("10.0.0.3")));
    EXPECT_FALSE(network.hasUsableAddress(*tun + 100, ip("10.0.0.2")));
}
