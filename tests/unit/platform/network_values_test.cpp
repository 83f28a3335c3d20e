/*
 * Checks the plain network values with tables of cases: reading and writing addresses, sorting
 * errno values into kinds, choosing the physical default route and building the tunnel's routes.
 * Routes are rows built in memory, so no real interface is involved. The defaultRoute helper makes
 * the rows for the selection test and also the uplink from which the bypass route is derived.
 */
#include "platform/ip_address.h"
#include "platform/net_status.h"
#include "platform/physical_default_route.h"
#include "platform/route_builders.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace marvu {
namespace {

TEST(IpAddressTest, ReadsOnlyPlainAddressesAndWritesThemBack)
{
    // Accepted texts come back in canonical form: FD00:0:0::1 turns into fd00::1, in lower case
    // with the zeros folded. The 64 digits are longer than the longest text an IPv6 address can
    // have.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"10.0.0.2", "10.0.0.2"},
        {"fd00:dead:beef::1", "fd00:dead:beef::1"},
        {"FD00:0:0::1", "fd00::1"},
        {"", std::nullopt},
        {"1.2.3", std::nullopt},
        {"example.com", std::nullopt},
        {"10.0.0.0/24", std::nullopt},
        {"[::1]", std::nullopt},
        {std::string(64, '1'), std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        const std::optional<IpAddress> address = IpAddress::parse(text);
        // Comparing optionals catches both a text wrongly accepted and one wrongly refused.
        EXPECT_EQ(address ? std::optional(address->toString()) : std::nullopt, expected) << text;
    }
    // When a family is asked for, a valid address of the other one is refused.
    EXPECT_EQ(IpAddress::parse("2001:db8::1", IpFamily::V4), std::nullopt);
    EXPECT_EQ(IpAddress::parse("::")->family(), IpFamily::V6);
}

TEST(NetStatusTest, ClassifiesTheErrorsCallersReactTo)
{
    // Three errors share NotReady, so callers need not tell them apart; those without a kind of
    // their own, such as EPERM, end up as Other.
    const std::vector<std::pair<int, NetErrorKind>> cases{
        {EEXIST, NetErrorKind::AlreadyExists}, {ENODEV, NetErrorKind::NotReady}, {ENETDOWN, NetErrorKind::NotReady},
        {ENETUNREACH, NetErrorKind::NotReady}, {ESRCH, NetErrorKind::NotFound},  {EADDRNOTAVAIL, NetErrorKind::NotFound},
        {EPERM, NetErrorKind::Other},          {EINVAL, NetErrorKind::Other},
    };
    for (const auto &[error, kind] : cases)
        EXPECT_EQ(NetStatus::failure(error, "op").kind(), kind) << error;
    EXPECT_EQ(NetStatus::success().kind(), NetErrorKind::None);
}

// Leaves prefixLength as a new RouteRow has it. The selection test counts on that being 0, the
// mark of a default route.
RouteRow defaultRoute(int interfaceIndex, std::uint32_t metric, IpFamily family = IpFamily::V4)
{
    RouteRow row;
    row.destination = IpAddress::any(family);
    row.interfaceIndex = interfaceIndex;
    row.metric = metric;
    return row;
}

TEST(PhysicalDefaultRouteTest, PicksTheLowestMetricFirstListedOutsideTheTunDevice)
{
    // Metric 0 is the best there is, so nothing but the prefix of 32 can keep this row from being
    // chosen.
    RouteRow hostRoute = defaultRoute(1, 0);
    hostRoute.prefixLength = 32;
    struct Case {
        const char *name;
        std::vector<RouteRow> rows;
        int excluded;
        std::optional<int> chosenInterface;
    };
    // The third and fourth cases use the same rows: interface 7 has the better metric, 5 against
    // 25, and wins unless it is excluded, which leaves interface 1.
    const std::vector<Case> cases{
        {"lower metric wins", {defaultRoute(1, 25), defaultRoute(2, 10)}, 0, 2},
        {"ties keep the first", {defaultRoute(1, 10), defaultRoute(2, 10)}, 0, 1},
        {"the TUN device never counts", {defaultRoute(1, 25), defaultRoute(7, 5)}, 7, 1},
        {"no interface is excluded by 0", {defaultRoute(1, 25), defaultRoute(7, 5)}, 0, 7},
        {"only prefix 0 counts", {hostRoute}, 0, std::nullopt},
        {"only the family asked for", {defaultRoute(1, 0, IpFamily::V6)}, 0, std::nullopt},
        {"nothing left", {defaultRoute(7, 5)}, 7, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<RouteRow> chosen = selectPhysicalDefaultRoute(c.rows, IpFamily::V4, c.excluded);
        EXPECT_EQ(chosen ? std::optional(chosen->interfaceIndex) : std::nullopt, c.chosenInterface) << c.name;
    }
}

TEST(RouteBuildersTest, SplitDefaultsAndHostRoutesAsTheSessionInstallsThem)
{
    // Two /1 routes cover the whole address space between them and beat an existing /0 route by
    // their longer prefix, whatever its metric, so that route can stay in place.
    const std::vector<RouteRow> v4 = tunDefaultRoutes(IpFamily::V4, 7, 5);
    ASSERT_EQ(v4.size(), 2u);
    EXPECT_EQ(v4[0].toString().substr(0, 9), "0.0.0.0/1");
    EXPECT_EQ(v4[1].toString().substr(0, 11), "128.0.0.0/1");
    const std::vector<RouteRow> v6 = tunDefaultRoutes(IpFamily::V6, 7, 5);
    ASSERT_EQ(v6.size(), 2u);
    EXPECT_EQ(v6[0].destination.toString() + "/" + std::to_string(v6[0].prefixLength), "::/1");
    EXPECT_EQ(v6[1].destination.toString() + "/" + std::to_string(v6[1].prefixLength), "8000::/1");
    for (const RouteRow &row : {v4[0], v4[1], v6[0], v6[1]}) {
        EXPECT_EQ(row.interfaceIndex, 7);
        EXPECT_EQ(row.metric, 5u);
        EXPECT_FALSE(row.gateway.has_value());
    }

    RouteRow uplink = defaultRoute(3, 100);
    uplink.gateway = IpAddress::parse("192.0.2.1");
    uplink.table = 254;
    // The bypass leads to one host and takes interface 3 and the gateway from the uplink, so this
    // traffic stays out of the tunnel. The metric is the given 1, not the uplink's 100.
    const RouteRow bypass = hostBypassRoute(uplink, *IpAddress::parse("203.0.113.7"), 1);
    EXPECT_EQ(bypass.prefixLength, 32);
    EXPECT_EQ(bypass.interfaceIndex, 3);
    EXPECT_EQ(bypass.gateway, uplink.gateway);
    EXPECT_EQ(bypass.metric, 1u);
    // Routes of both builders carry the same protocol value, different from the uplink's, which
    // lets them be told apart from routes made by others.
    EXPECT_EQ(bypass.protocol, v4[0].protocol);
    EXPECT_NE(bypass.protocol, uplink.protocol);
}

}  // namespace
}  // namespace marvu
