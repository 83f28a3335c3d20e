#include "platform/physical_default_route.h"
#include "platform/route_builders.h"
#include "windows/windows_network_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace marvu;

namespace {

// What the stand-in IP Helper saw and what it answers. The initialisers fill every field with marks, so
// a test sees which fields a row kept as the system initialised them.
struct StandIn {
    std::vector<MIB_IPFORWARD_ROW2> createdRoutes;
    std::vector<MIB_IPFORWARD_ROW2> deletedRoutes;
    std::vector<MIB_UNICASTIPADDRESS_ROW> createdAddresses;
    std::vector<MIB_UNICASTIPADDRESS_ROW> deletedAddresses;
    // Returned by all four create and delete calls, which record the row first, so refused rows
    // are kept too.
    DWORD changeAnswer = NO_ERROR;
    std::vector<MIB_IPFORWARD_ROW2> routeTable;
    std::vector<MIB_UNICASTIPADDRESS_ROW> addressTable;
    // Counts released tables; comparing it with the number of reads shows whether each one was
    // given back.
    int tablesFreed = 0;
};
StandIn standIn;

// A LUID here is this base plus the interface index, so index 7 becomes 0x1007. The two numbers
// never coincide, which shows which of them a row carries.
constexpr ULONG64 kLuidBase = 0x1000;
constexpr NET_IFINDEX kTunIndex = 7;

// Belongs to no interface in these tests. Finding it in a sent row means the index was left alone
// and the LUID names the interface.
constexpr NET_IFINDEX kInitialisedIndex = 0x4242;
constexpr ULONG kInitialisedLifetime = 0x1234;
constexpr ULONG kInitialisedAge = 0x5678;

void markForwardRow(PMIB_IPFORWARD_ROW2 row)
{
    // Fills padding as well as fields, so unset fields are recognisable and whole rows can be
    // compared byte by byte.
    std::memset(row, 0x5a, sizeof *row);
    row->InterfaceIndex = kInitialisedIndex;
    row->ValidLifetime = kInitialisedLifetime;
    row->PreferredLifetime = kInitialisedLifetime;
    row->Age = kInitialisedAge;
    // Deliberately not NlroManual, the origin a sent route must have, so a forgotten assignment is
    // noticed.
    row->Origin = NlroDHCP;
}

void markAddressRow(PMIB_UNICASTIPADDRESS_ROW row)
{
    std::memset(row, 0x5a, sizeof *row);
    row->InterfaceIndex = kInitialisedIndex;
    row->ValidLifetime = kInitialisedLifetime;
    row->PreferredLifetime = kInitialisedLifetime;
    // Deliberately not the preferred state that a sent address must have.
    row->DadState = IpDadStateTentative;
}

// Builds a table the way IP Helper returns one: a count followed directly by the rows, in one
// block. The caller owns it and must return it through freeMibTable, whose operator delete matches
// the operator new used here.
template <typename Row, typename Table>
DWORD handOutTable(const std::vector<Row> &rows, Table **table)
{
    // The table type already contains room for a first row, so the block is slightly larger than
    // needed.
    auto *copy = static_cast<Table *>(::operator new(sizeof(Table) + rows.size() * sizeof(Row)));
    copy->NumEntries = static_cast<ULONG>(rows.size());
    std::memcpy(copy->Table, rows.data(), rows.size() * sizeof(Row));
    *table = copy;
    return NO_ERROR;
}

WindowsNetworkConfig::Calls standInCalls()
{
    WindowsNetworkConfig::Calls calls{};
    calls.getIpForwardTable2 = [](ADDRESS_FAMILY family, PMIB_IPFORWARD_TABLE2 *table) -> DWORD {
        std::vector<MIB_IPFORWARD_ROW2> rows;
        for (const auto &row : standIn.routeTable) {
            // AF_UNSPEC asks for both families; any other value keeps only the rows whose
            // destination is of that family.
            if (family == AF_UNSPEC || row.DestinationPrefix.Prefix.si_family == family)
                rows.push_back(row);
        }
        return handOutTable(rows, table);
    };
    // The family is ignored and the whole address table is handed out.
    calls.getUnicastIpAddressTable = [](ADDRESS_FAMILY, PMIB_UNICASTIPADDRESS_TABLE *table) -> DWORD {
        return handOutTable(standIn.addressTable, table);
    };
    calls.freeMibTable = [](PVOID table) {
        ::operator delete(table);
        ++standIn.tablesFreed;
    };
    calls.initializeIpForwardEntry = markForwardRow;
    calls.createIpForwardEntry2 = [](const MIB_IPFORWARD_ROW2 *row) -> DWORD {
        standIn.createdRoutes.push_back(*row);
        return standIn.changeAnswer;
    };
    calls.deleteIpForwardEntry2 = [](const MIB_IPFORWARD_ROW2 *row) -> DWORD {
        standIn.deletedRoutes.push_back(*row);
        return standIn.changeAnswer;
    };
    calls.initializeUnicastIpAddressEntry = markAddressRow;
    calls.createUnicastIpAddressEntry = [](const MIB_UNICASTIPADDRESS_ROW *row) -> DWORD {
        standIn.createdAddresses.push_back(*row);
        return standIn.changeAnswer;
    };
    calls.deleteUnicastIpAddressEntry = [](const MIB_UNICASTIPADDRESS_ROW *row) -> DWORD {
        standIn.deletedAddresses.push_back(*row);
        return standIn.changeAnswer;
    };
    calls.convertInterfaceAliasToLuid = [](const WCHAR *alias, PNET_LUID luid) -> DWORD {
        if (std::wstring(alias) != L"marvu")
            return ERROR_INVALID_PARAMETER;
        luid->Value = kLuidBase + kTunIndex;
        return NO_ERROR;
    };
    calls.convertInterfaceIndexToLuid = [](NET_IFINDEX index, PNET_LUID luid) -> DWORD {
        // Indexes 1 to 100 count as existing interfaces. The test for a vanished interface uses
        // 999 and is refused here.
        if (index == 0 || index > 100)
            return ERROR_FILE_NOT_FOUND;
        luid->Value = kLuidBase + index;
        return NO_ERROR;
    };
    // The row may be identified by index or by LUID. An index of 0 means the LUID decides: 0x1007
    // - 0x1000 = 7. Only the tunnel interface has an entry, and it is up.
    calls.getIfEntry2 = [](PMIB_IF_ROW2 row) -> DWORD {
        if (row->InterfaceIndex == 0)
            row->InterfaceIndex = static_cast<NET_IFINDEX>(row->InterfaceLuid.Value - kLuidBase);
        if (row->InterfaceIndex != kTunIndex)
            return ERROR_FILE_NOT_FOUND;
        row->OperStatus = IfOperStatusUp;
        return NO_ERROR;
    };
    return calls;
}

// No stale adapters: these tests are about IP Helper.
WintunAdapterRemover noAdapters()
{
    WintunAdapterRemover::Calls calls{};
    // This is how the device list call reports failure, so there is no list to walk and the
    // remaining calls can stay null.
    calls.getClassDevs = [](const GUID *, PCWSTR, HWND, DWORD) -> HDEVINFO { return INVALID_HANDLE_VALUE; };
    return WintunAdapterRemover(calls);
}

// Only for valid literals, since the parse result is dereferenced unchecked.
IpAddress ip(const char *text)
{
    return *IpAddress::parse(text);
}

// The structure is a union, so the family decides which member holds the address bytes.
IpAddress addressIn(const SOCKADDR_INET &socket)
{
    return IpAddress::fromBytes(socket.si_family == AF_INET ? IpFamily::V4 : IpFamily::V6,
                                socket.si_family == AF_INET
                                    ? reinterpret_cast<const std::uint8_t *>(&socket.Ipv4.sin_addr)
                                    : reinterpret_cast<const std::uint8_t *>(&socket.Ipv6.sin6_addr));
}

// Starts from zero, so the port, and for IPv6 the scope, stay 0. The family must be set to match
// the member that receives the bytes.
SOCKADDR_INET socketOf(const IpAddress &address)
{
    SOCKADDR_INET socket{};
    socket.si_family = address.family() == IpFamily::V4 ? AF_INET : AF_INET6;
    std::memcpy(address.family() == IpFamily::V4 ? static_cast<void *>(&socket.Ipv4.sin_addr)
                                                 : static_cast<void *>(&socket.Ipv6.sin6_addr),
                address.data(), static_cast<std::size_t>(address.size()));
    return socket;
}

// Builds a row as the system would list it, with index and LUID in agreement and the management
// protocol that static routes carry.
MIB_IPFORWARD_ROW2 tableRoute(const char *destination, UINT8 prefixLength, const char *nextHop, NET_IFINDEX index,
                              ULONG metric)
{
    MIB_IPFORWARD_ROW2 row{};
    row.InterfaceIndex = index;
    row.InterfaceLuid.Value = kLuidBase + index;
    row.DestinationPrefix.Prefix = socketOf(ip(destination));
    row.DestinationPrefix.PrefixLength = prefixLength;
    row.NextHop = socketOf(ip(nextHop));
    row.Metric = metric;
    row.Protocol = static_cast<NL_ROUTE_PROTOCOL>(MIB_IPPROTO_NETMGMT);
    return row;
}

class WindowsNetworkConfigRows : public ::testing::Test {
protected:
    void SetUp() override { standIn = StandIn{}; }

    WindowsNetworkConfig network{standInCalls(), noAdapters()};
};

}  // namespace

TEST_F(WindowsNetworkConfigRows, RoutesAreTheInitialisedRowWithTheRouteOnTheInterfaceLuid)
{
    // A physical default route on interface 3 with metric 25, used as the model for the bypass
    // route below.
    const RouteRow uplink{ip("0.0.0.0"), 0, ip("192.168.1.1"), 3, 25, MIB_IPPROTO_NETMGMT, 0};
    struct Case {
        RouteRow row;
        const char *destination;
        UINT8 prefixLength;
        const char *nextHop;
        ULONG64 luid;
        ULONG metric;
    };
    // The bypass route takes gateway and interface from the uplink, hence LUID 0x1003, but narrows
    // the prefix to 32 for the single host and uses its own metric 1 instead of 25.
    const std::vector<Case> cases{
        {tunDefaultRoutes(IpFamily::V4, kTunIndex, 5).front(), "0.0.0.0", 0, "0.0.0.0", kLuidBase + kTunIndex, 5},
        {tunDefaultRoutes(IpFamily::V6, kTunIndex, 5).front(), "::", 0, "::", kLuidBase + kTunIndex, 5},
        {hostBypassRoute(uplink, ip("203.0.113.9"), 1), "203.0.113.9", 32, "192.168.1.1", kLuidBase + 3, 1},
    };
    // The default is one route with prefix length 0, not a pair of halves; taking front() above
    // relies on there being at least one.
    EXPECT_EQ(tunDefaultRoutes(IpFamily::V4, kTunIndex, 5).size(), 1u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.toString());
        standIn.createdRoutes.clear();
        ASSERT_TRUE(network.addRoute(c.row).ok());
        ASSERT_EQ(standIn.createdRoutes.size(), 1u);
        const MIB_IPFORWARD_ROW2 &sent = standIn.createdRoutes.front();
        EXPECT_EQ(sent.InterfaceLuid.Value, c.luid);
        // Still the mark: the LUID alone identifies the interface.
        EXPECT_EQ(sent.InterfaceIndex, kInitialisedIndex);
        EXPECT_EQ(addressIn(sent.DestinationPrefix.Prefix), ip(c.destination));
        EXPECT_EQ(sent.DestinationPrefix.PrefixLength, c.prefixLength);
        EXPECT_EQ(addressIn(sent.NextHop), ip(c.nextHop));
        EXPECT_EQ(sent.Metric, c.metric);
        EXPECT_EQ(sent.Protocol, MIB_IPPROTO_NETMGMT);
        EXPECT_EQ(sent.Origin, NlroManual);
        // All bits set means a lifetime that does not run out. The initialiser's value has to be
        // replaced.
        EXPECT_EQ(sent.ValidLifetime, 0xFFFFFFFFu);
        EXPECT_EQ(sent.PreferredLifetime, 0xFFFFFFFFu);
        // Age and the site prefix length keep their marks, so the row was initialised and not
        // built from zero.
        EXPECT_EQ(sent.Age, kInitialisedAge);
        EXPECT_EQ(sent.SitePrefixLength, 0x5a);

        ASSERT_TRUE(network.deleteRoute(c.row).ok());
        ASSERT_EQ(standIn.deletedRoutes.size(), 1u);
        // Deleting has to send exactly the row that was created. The reference stays valid because
        // a delete appends to a different list.
        EXPECT_EQ(std::memcmp(&standIn.deletedRoutes.front(), &sent, sizeof sent), 0) << "deleted another row";
        // The next case again expects exactly one deleted row.
        standIn.deletedRoutes.clear();
    }
}

TEST_F(WindowsNetworkConfigRows, AddressesArePreferredAtOnceOnTheInterfaceLuid)
{
    const std::vector<std::pair<IpAddress, int>> cases{{ip("10.0.0.2"), 24}, {ip("fd00:dead:beef::1"), 128}};
    for (const auto &[address, prefixLength] : cases) {
        SCOPED_TRACE(address.toString());
        standIn.createdAddresses.clear();
        ASSERT_TRUE(network.addAddress(kTunIndex, address, prefixLength).ok());
        ASSERT_EQ(standIn.createdAddresses.size(), 1u);
        const MIB_UNICASTIPADDRESS_ROW &sent = standIn.createdAddresses.front();
        EXPECT_EQ(sent.InterfaceLuid.Value, kLuidBase + kTunIndex);
        EXPECT_EQ(sent.InterfaceIndex, kInitialisedIndex);
        EXPECT_EQ(addressIn(sent.Address), address);
        EXPECT_EQ(sent.OnLinkPrefixLength, prefixLength);
        // Replaces the tentative mark, so the address can be used at once instead of waiting for
        // duplicate address detection.
        EXPECT_EQ(sent.DadState, IpDadStatePreferred);
        // Unlike with routes, both lifetimes stay as the system initialised them.
        EXPECT_EQ(sent.ValidLifetime, kInitialisedLifetime);
        EXPECT_EQ(sent.PreferredLifetime, kInitialisedLifetime);

        standIn.deletedAddresses.clear();
        ASSERT_TRUE(network.deleteAddress(kTunIndex, address, prefixLength).ok());
        ASSERT_EQ(standIn.deletedAddresses.size(), 1u);
        EXPECT_EQ(std::memcmp(&standIn.deletedAddresses.front(), &sent, sizeof sent), 0);
    }
}

TEST_F(WindowsNetworkConfigRows, AnswersAreClassifiedWithTheWin32ErrorKept)
{
    const RouteRow route = tunDefaultRoutes(IpFamily::V4, kTunIndex, 5).front();
    // Each answer stands for one way in which callers may react; a code without a kind of its own
    // becomes Other.
    const std::vector<std::pair<DWORD, NetErrorKind>> cases{
        {ERROR_OBJECT_ALREADY_EXISTS, NetErrorKind::AlreadyExists},
        {ERROR_NOT_FOUND, NetErrorKind::NotReady},
        {ERROR_INVALID_PARAMETER, NetErrorKind::Other},
    };
    for (const auto &[answer, kind] : cases) {
        standIn.changeAnswer = answer;
        // Routes and addresses must classify the same answer alike, so both are tried for each
        // code.
        for (const NetStatus &status : {network.addRoute(route), network.addAddress(kTunIndex, ip("10.0.0.2"), 24)}) {
            EXPECT_EQ(status.kind(), kind) << answer;
            EXPECT_EQ(status.errorNumber(), static_cast<int>(answer));
            // The number stays readable in the text: ERROR_INVALID_PARAMETER, for example, gives
            // "(Win32 error 87)".
            EXPECT_NE(status.message().find("(Win32 error " + std::to_string(answer) + ")"), std::string::npos)
                << status.message();
        }
    }
    const NetStatus routeFailure = network.addRoute(route);
    // rfind with position 0 finds the text only at the very start, so the message must begin with
    // the operation and its route.
    EXPECT_EQ(routeFailure.message().rfind("add route 0.0.0.0/0 dev 7 metric 5", 0), 0u) << routeFailure.message();

    // An interface that has gone reaches no call that changes anything.
    standIn = StandIn{};
    // Index 999 has no LUID, so the attempt ends before a row is sent, although the create call
    // would now succeed.
    const NetStatus gone = network.addRoute(tunDefaultRoutes(IpFamily::V4, 999, 5).front());
    EXPECT_EQ(gone.kind(), NetErrorKind::NotFound);
    EXPECT_TRUE(standIn.createdRoutes.empty());
}

TEST_F(WindowsNetworkConfigRows, ListsTheTableAndFindsThePhysicalDefaultRoute)
{
    // Two physical defaults, the tunnel's own default, a local subnet and one IPv6 route, which
    // the IPv4 listing has to leave out.
    standIn.routeTable = {
        tableRoute("0.0.0.0", 0, "192.168.1.1", 3, 25),
        tableRoute("0.0.0.0", 0, "10.1.0.1", 4, 10),
        tableRoute("0.0.0.0", 0, "0.0.0.0", kTunIndex, 5),
        tableRoute("192.168.1.0", 24, "0.0.0.0", 3, 256),
        tableRoute("::", 0, "fe80::1", 3, 20),
    };
    const NetResult<std::vector<RouteRow>> rows = network.listRoutes(IpFamily::V4);
    ASSERT_TRUE(rows.ok());
    // An all-zero next hop in the table means on-link and is read back as no gateway.
    const std::vector<RouteRow> expected{
        {ip("0.0.0.0"), 0, ip("192.168.1.1"), 3, 25, MIB_IPPROTO_NETMGMT, 0},
        {ip("0.0.0.0"), 0, ip("10.1.0.1"), 4, 10, MIB_IPPROTO_NETMGMT, 0},
        {ip("0.0.0.0"), 0, std::nullopt, static_cast<int>(kTunIndex), 5, MIB_IPPROTO_NETMGMT, 0},
        {ip("192.168.1.0"), 24, std::nullopt, 3, 256, MIB_IPPROTO_NETMGMT, 0},
    };
    EXPECT_EQ(rows.value(), expected);
    EXPECT_EQ(standIn.tablesFreed, 1);
    // Every static route carries the management protocol, so none read back is taken for a leftover of ours.
    EXPECT_TRUE(std::none_of(rows.value().begin(), rows.value().end(), isOwnRoute));

    // The tunnel's route has the lowest metric, 5, but is excluded by its index. Of the other two,
    // 10 beats 25, so interface 4 is chosen.
    const std::optional<RouteRow> uplink = findPhysicalDefaultRoute(network, IpFamily::V4, kTunIndex);
    ASSERT_TRUE(uplink);
    EXPECT_EQ(uplink->interfaceIndex, 4);

    // A bypass route built on the row read back goes out on that interface's LUID and next hop.
    ASSERT_TRUE(network.addRoute(hostBypassRoute(*uplink, ip("198.51.100.7"), 1)).ok());
    EXPECT_EQ(standIn.createdRoutes.back().InterfaceLuid.Value, kLuidBase + 4);
    EXPECT_EQ(addressIn(standIn.createdRoutes.back().NextHop), ip("10.1.0.1"));
}

TEST_F(WindowsNetworkConfigRows, FindsLinksByAliasAndAddressesReadyForUse)
{
    // The alias leads to LUID 0x1007, and the interface entry for that LUID supplies index 7.
    EXPECT_EQ(network.linkIndex("marvu"), static_cast<int>(kTunIndex));
    EXPECT_EQ(network.linkIndex("other"), std::nullopt);
    EXPECT_EQ(network.linkIndex(""), std::nullopt);
    EXPECT_TRUE(network.isLinkUp(kTunIndex));
    // Index 8 can be converted to a LUID but has no interface entry, which counts as not up.
    EXPECT_FALSE(network.isLinkUp(8));
    EXPECT_TRUE(network.setLinkUp(kTunIndex).ok());

    // Two addresses on the same interface that differ in their state: one is still being checked
    // for duplicates, the other is ready.
    MIB_UNICASTIPADDRESS_ROW tentative{};
    tentative.InterfaceIndex = kTunIndex;
    tentative.Address = socketOf(ip("fd00:dead:beef::1"));
    tentative.DadState = IpDadStateTentative;
    MIB_UNICASTIPADDRESS_ROW preferred{};
    preferred.InterfaceIndex = kTunIndex;
    preferred.Address = socketOf(ip("10.0.0.2"));
    preferred.DadState = IpDadStatePreferred;
    standIn.addressTable = {tentative, preferred};
    EXPECT_TRUE(network.hasUsableAddress(kTunIndex, ip("10.0.0.2")));
    EXPECT_FALSE(network.hasUsableAddress(kTunIndex, ip("fd00:dead:beef::1")));
    // The address is ready, but on interface 7, so asking for interface 3 finds nothing.
    EXPECT_FALSE(network.hasUsableAddress(3, ip("10.0.0.2")));
    // Three address queries read three tables, and each was released whether or not the address
    // was found.
    EXPECT_EQ(standIn.tablesFreed, 3);
}

TEST(WindowsNetworkConfigSystem, ReadsTheSystemsRoutesAndLinks)
{
    // Without arguments the object works on the real system, so the checks hold for whatever
    // routes the machine has.
    WindowsNetworkConfig network;
    for (const IpFamily family : {IpFamily::V4, IpFamily::V6}) {
        const NetResult<std::vector<RouteRow>> rows = network.listRoutes(family);
        ASSERT_TRUE(rows.ok()) << rows.status().message();
        for (const RouteRow &row : rows.value())
            EXPECT_EQ(row.family(), family) << row.toString();
    }
    EXPECT_EQ(network.linkIndex("no-such-link"), std::nullopt);
    // The call can succeed without finding an adapter to remove; the value then is false.
    const NetResult<bool> removed = network.removeStaleTunLink("marvu");
    ASSERT_TRUE(removed.ok());
    EXPECT_FALSE(removed.value());
}
