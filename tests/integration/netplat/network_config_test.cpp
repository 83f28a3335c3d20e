/*
 * Drives the Linux network configuration against the kernel of a test namespace and cross-checks
 * it with the ip tool, so a wrong result can't hide behind the same code that produced it. A
 * typical test creates a TUN device, changes addresses or routes through the network member, reads
 * the state back, and undoes the change. Text snapshots taken before and after must match exactly,
 * so their order relative to creating the device or setting it up matters. Devices are the state
 * tests could leave to each other, and TearDown deletes them by name.
 */
#include "linux/linux_network_config.h"
#include "netns_test.h"
#include "platform/physical_default_route.h"
#include "platform/route_builders.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace marvu {
namespace {

using netns::commandOutput;
using testing::HasSubstr;
using testing::Not;

class NetworkConfigTest : public netns::NetnsTest {
protected:
    // The devices go with their addresses and routes, so the next test in this namespace starts clean.
    void TearDown() override
    {
        // The result is dropped on purpose, because a test may not have created the device or may
        // have removed it already.
        for (const char *name : {"marvu", "marvutap"})
            netns::commandSucceeds({"/usr/sbin/ip", "link", "delete", name});
    }

    // A persistent TUN device, as a crashed run would leave it.
    int addTunDevice(const std::string &name = "marvu")
    {
        commandOutput({"/usr/sbin/ip", "tuntap", "add", "dev", name, "mode", "tun"});
        const std::optional<int> index = network.linkIndex(name);
        EXPECT_TRUE(index.has_value());
        // The assertion above only records a failure, since the fatal kind can't be used in a
        // function that returns a value. A missing device therefore yields 0, which Linux never
        // gives to an interface.
        return index.value_or(0);
    }

    bool hasRoute(const RouteRow &row)
    {
        const NetResult<std::vector<RouteRow>> table = network.listRoutes(row.family());
        EXPECT_TRUE(table.ok()) << table.status().message();
        // A failed listing counts as "no such route", and the check of ok() comes first so that
        // value() is not read from a failed result. The match is on the whole row, not just its
        // destination.
        return table.ok() && std::find(table.value().begin(), table.value().end(), row) != table.value().end();
    }

    LinuxNetworkConfig network;
};

TEST_F(NetworkConfigTest, FindsLinksByNameAndSetsThemUp)
{
    EXPECT_EQ(network.linkIndex("nonexistent0"), std::nullopt);
    const int tun = addTunDevice();
    EXPECT_FALSE(network.isLinkUp(tun));
    ASSERT_TRUE(network.setLinkUp(tun).ok());
    // The leading comma ties the match to the UP flag in the flag list; "state UP" or "LOWER_UP"
    // would not satisfy it. The flag shows the administrative state, which is set here although
    // isLinkUp still answers false below.
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "link", "show", "marvu"}), HasSubstr(",UP"));
    // Nothing holds the device open, so it carries nothing yet.
    EXPECT_FALSE(network.isLinkUp(tun));
    EXPECT_TRUE(network.isLinkUp(*network.linkIndex("lo")));
}

TEST_F(NetworkConfigTest, AddsAndDeletesAddressesOfBothFamilies)
{
    const std::string before = netns::linkSnapshot() + netns::routingSnapshot();
    const int tun = addTunDevice();
    // Two baselines are needed: this one includes the bare device and is compared once the
    // addresses are gone, while the earlier one is compared once the device itself is gone.
    const std::string withDevice = netns::linkSnapshot() + netns::routingSnapshot();
    const IpAddress v4 = *IpAddress::parse("10.0.0.2");
    const IpAddress v6 = *IpAddress::parse("fd00:dead:beef::1");

    ASSERT_TRUE(network.addAddress(tun, v4, 24).ok());
    ASSERT_TRUE(network.addAddress(tun, v6, 128).ok());
    const std::string addresses = commandOutput({"/usr/sbin/ip", "address", "show", "dev", "marvu"});
    EXPECT_THAT(addresses, HasSubstr("inet 10.0.0.2/24"));
    EXPECT_THAT(addresses, HasSubstr("inet6 fd00:dead:beef::1/128"));
    // An IPv6 address still undergoing duplicate address detection is listed as tentative and
    // can't be used normally yet. This one has to be free of that state as soon as addAddress
    // returns.
    EXPECT_THAT(addresses, Not(HasSubstr("tentative")));
    EXPECT_EQ(network.addAddress(tun, v4, 24).kind(), NetErrorKind::AlreadyExists);

    EXPECT_TRUE(network.deleteAddress(tun, v4, 24).ok());
    EXPECT_TRUE(network.deleteAddress(tun, v6, 128).ok());
    EXPECT_EQ(netns::linkSnapshot() + netns::routingSnapshot(), withDevice);
    EXPECT_EQ(network.deleteAddress(tun, v4, 24).kind(), NetErrorKind::NotFound);

    ASSERT_EQ(network.removeStaleTunLink("marvu").value(), true);
    EXPECT_EQ(netns::linkSnapshot() + netns::routingSnapshot(), before);
}

TEST_F(NetworkConfigTest, FindsThePhysicalDefaultRouteOfEachFamily)
{
    const int uplink = *network.linkIndex(netns::kUplinkName);
    // The last argument is the interface to leave out. Interface indexes start at 1, so 0 excludes
    // none.
    const std::optional<RouteRow> v4 = findPhysicalDefaultRoute(network, IpFamily::V4, 0);
    ASSERT_TRUE(v4.has_value());
    EXPECT_EQ(v4->interfaceIndex, uplink);
    EXPECT_EQ(v4->gateway, IpAddress::parse(netns::kUplinkGatewayV4));

    const std::optional<RouteRow> v6 = findPhysicalDefaultRoute(network, IpFamily::V6, 0);
    ASSERT_TRUE(v6.has_value());
    EXPECT_EQ(v6->interfaceIndex, uplink);
    EXPECT_EQ(v6->gateway, IpAddress::parse(netns::kUplinkGatewayV6));

    // The lower metric wins; the excluded interface never does.
    const int tun = addTunDevice();
    ASSERT_TRUE(network.setLinkUp(tun).ok());
    // The namespace's own IPv4 default goes first, so that just the two routes added next compete.
    // With metrics 10 on the uplink and 5 on the device, the device wins; once it is excluded, the
    // uplink is the remaining answer.
    commandOutput({"/usr/sbin/ip", "route", "del", "default"});
    commandOutput({"/usr/sbin/ip", "route", "add", "default", "via", netns::kUplinkGatewayV4, "metric", "10"});
    commandOutput({"/usr/sbin/ip", "route", "add", "default", "dev", "marvu", "metric", "5"});
    EXPECT_EQ(findPhysicalDefaultRoute(network, IpFamily::V4, 0)->interfaceIndex, tun);
    EXPECT_EQ(findPhysicalDefaultRoute(network, IpFamily::V4, tun)->interfaceIndex, uplink);
    // Puts a default without a metric back before dropping the one with metric 10, so later tests
    // in this namespace find an uplink route again. The route on the device needs no cleanup, as
    // it disappears with the device.
    commandOutput({"/usr/sbin/ip", "route", "replace", "default", "via", netns::kUplinkGatewayV4, "metric", "0"});
    commandOutput({"/usr/sbin/ip", "route", "del", "default", "via", netns::kUplinkGatewayV4, "metric", "10"});
}

TEST_F(NetworkConfigTest, SplitDefaultRoutesAndBypassRoutesLeaveTheTableAsBefore)
{
    const int tun = addTunDevice();
    ASSERT_TRUE(network.setLinkUp(tun).ok());
    const std::string before = netns::routingSnapshot();

    std::vector<RouteRow> rows;
    for (IpFamily family : {IpFamily::V4, IpFamily::V6}) {
        const std::vector<RouteRow> split = tunDefaultRoutes(family, tun, 5);
        rows.insert(rows.end(), split.begin(), split.end());
    }
    // Bypass rows are built from the uplink's default route, so the device is excluded from the
    // search; a bypass through the tunnel would defeat its purpose.
    const RouteRow uplinkV4 = *findPhysicalDefaultRoute(network, IpFamily::V4, tun);
    const RouteRow uplinkV6 = *findPhysicalDefaultRoute(network, IpFamily::V6, tun);
    rows.push_back(hostBypassRoute(uplinkV4, *IpAddress::parse("203.0.113.7"), 1));
    rows.push_back(hostBypassRoute(uplinkV6, *IpAddress::parse("2001:db8:ff::7"), 1));
    // The streamed call runs only when the first one fails, so on success each row is added once.
    for (const RouteRow &row : rows)
        ASSERT_TRUE(network.addRoute(row).ok()) << network.addRoute(row).message();

    for (const RouteRow &row : rows)
        EXPECT_TRUE(hasRoute(row)) << row.toString();
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "route", "get", "198.51.100.1"}), HasSubstr("dev marvu"));
    // The host route is more specific still, so this one address keeps using the uplink while its
    // neighbours go into the tunnel.
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "route", "get", "203.0.113.7"}),
                HasSubstr("via 192.0.2.1 dev uplink0"));
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-6", "route", "get", "2606:4700::1"}), HasSubstr("dev marvu"));
    EXPECT_THAT(commandOutput({"/usr/sbin/ip", "-6", "route", "get", "2001:db8:ff::7"}),
                HasSubstr("via 2001:db8:1::1 dev uplink0"));
    EXPECT_EQ(network.addRoute(rows.front()).kind(), NetErrorKind::AlreadyExists);

    for (const RouteRow &row : rows)
        EXPECT_TRUE(network.deleteRoute(row).ok()) << row.toString();
    EXPECT_EQ(netns::routingSnapshot(), before);
    EXPECT_EQ(network.deleteRoute(rows.front()).kind(), NetErrorKind::NotFound);
}

TEST_F(NetworkConfigTest, DeletingOurRowLeavesAnEqualRouteOfSomeoneElse)
{
    // Same destination, gateway and metric as the row built below, but added by the ip tool. Our
    // add must report it as existing, and our delete must not claim it, so a match on those three
    // values alone is not enough to delete.
    commandOutput({"/usr/sbin/ip", "route", "add", "203.0.113.9/32", "via", netns::kUplinkGatewayV4, "metric", "1"});
    const std::string before = netns::routingSnapshot();
    const RouteRow uplink = *findPhysicalDefaultRoute(network, IpFamily::V4, 0);
    const RouteRow ours = hostBypassRoute(uplink, *IpAddress::parse("203.0.113.9"), 1);

    EXPECT_EQ(network.addRoute(ours).kind(), NetErrorKind::AlreadyExists);
    EXPECT_EQ(network.deleteRoute(ours).kind(), NetErrorKind::NotFound);
    EXPECT_EQ(netns::routingSnapshot(), before);
}

TEST_F(NetworkConfigTest, RoutesOnAMissingOrDownInterfaceAreNotReady)
{
    // Index 9999 stands for an interface that isn't there. The message has to name the operation,
    // the route and the errno, as the kind alone wouldn't tell which row failed.
    const NetStatus missing = network.addRoute(tunDefaultRoutes(IpFamily::V4, 9999, 5).front());
    EXPECT_EQ(missing.kind(), NetErrorKind::NotReady);
    EXPECT_THAT(missing.message(), HasSubstr("add route 0.0.0.0/1 dev 9999"));
    EXPECT_THAT(missing.message(), HasSubstr("errno"));

    // This device exists but is never set up, so the kernel refuses the route. It must give the
    // same kind as a missing interface.
    const int down = addTunDevice();
    EXPECT_EQ(network.addRoute(tunDefaultRoutes(IpFamily::V4, down, 5).front()).kind(), NetErrorKind::NotReady);
    EXPECT_EQ(network.addAddress(9999, *IpAddress::parse("10.0.0.2"), 24).kind(), NetErrorKind::NotReady);
}

TEST_F(NetworkConfigTest, RemovesAStaleTunDeviceOnly)
{
    addTunDevice();
    commandOutput({"/usr/sbin/ip", "tuntap", "add", "dev", "marvutap", "mode", "tap"});

    EXPECT_EQ(network.removeStaleTunLink("marvu").value(), true);
    EXPECT_EQ(network.linkIndex("marvu"), std::nullopt);
    // A second removal is a success with nothing to do: false means no device was removed, as
    // distinct from an error, which would carry no value.
    EXPECT_EQ(network.removeStaleTunLink("marvu").value(), false);
    // Other kinds of link keep their place, even under the name.
    EXPECT_EQ(network.removeStaleTunLink("marvutap").value(), false);
    EXPECT_EQ(network.removeStaleTunLink(netns::kUplinkName).value(), false);
    EXPECT_EQ(network.removeStaleTunLink("lo").value(), false);
    EXPECT_TRUE(network.linkIndex("marvutap").has_value());
}

}  // namespace
}  // namespace marvu
