/*
 * Reads and changes links, addresses and routes through IP Helper, translating between its rows
 * and the shared IpAddress and RouteRow. Adding and deleting share one path each for addresses and
 * routes: changeAddress and changeRoute fill a row and pass it to the create or delete function
 * they are given. Table reads take a table allocated by the system, copy out what they need and
 * free it with freeMibTable. Failed writes come back as a NetStatus with the Win32 code, while the
 * link and address queries answer nothing or false.
 */
#include "windows/windows_network_config.h"

#include "windows/wide_text.h"
#include "windows/win32_error.h"

#include <cstring>

namespace marvu {

namespace {

// Routes the host installs live until they are deleted.
constexpr ULONG kInfiniteLifetime = 0xFFFFFFFF;

// Passes on the raw Win32 code beside the text, since NetStatus::kind() sorts errors by number:
// ERROR_OBJECT_ALREADY_EXISTS, for instance, becomes AlreadyExists.
NetStatus statusOf(DWORD error, const std::string &operation)
{
    if (error == NO_ERROR)
        return NetStatus::success();
    return NetStatus::failure(static_cast<int>(error), win32ErrorMessage(operation, error));
}

ADDRESS_FAMILY addressFamily(IpFamily family)
{
    return family == IpFamily::V4 ? AF_INET : AF_INET6;
}

// The rest of the structure stays zero, so an IPv6 link-local address carries no scope id; the
// row's interface LUID says which link is meant.
SOCKADDR_INET socketAddress(const IpAddress &address)
{
    SOCKADDR_INET socket{};
    socket.si_family = addressFamily(address.family());
    if (address.family() == IpFamily::V4)
        std::memcpy(&socket.Ipv4.sin_addr, address.data(), 4);
    else
        std::memcpy(&socket.Ipv6.sin6_addr, address.data(), 16);
    return socket;
}

// Reads the union member that family selects without checking si_family, so callers must pass the
// family the entry really has.
IpAddress addressOf(const SOCKADDR_INET &socket, IpFamily family)
{
    const void *bytes = family == IpFamily::V4 ? static_cast<const void *>(&socket.Ipv4.sin_addr)
                                               : static_cast<const void *>(&socket.Ipv6.sin6_addr);
    return IpAddress::fromBytes(family, static_cast<const std::uint8_t *>(bytes));
}

std::string addressText(const IpAddress &address, int prefixLength, int interfaceIndex)
{
    return address.toString() + "/" + std::to_string(prefixLength) + " dev " + std::to_string(interfaceIndex);
}

// A route row as the table holds it; a next hop of all zeros means the route is on-link.
RouteRow routeOf(const MIB_IPFORWARD_ROW2 &entry, IpFamily family)
{
    RouteRow row;
    row.destination = addressOf(entry.DestinationPrefix.Prefix, family);
    row.prefixLength = entry.DestinationPrefix.PrefixLength;
    const IpAddress nextHop = addressOf(entry.NextHop, family);
    // Leaves gateway unset for an on-link route; changeRoute turns an unset gateway back into
    // zeros, so a listed route can be passed to deleteRoute.
    if (nextHop != IpAddress::any(family))
        row.gateway = nextHop;
    row.interfaceIndex = static_cast<int>(entry.InterfaceIndex);
    row.metric = entry.Metric;
    row.protocol = static_cast<std::uint8_t>(entry.Protocol);
    return row;
}

}  // namespace

WindowsNetworkConfig::Calls WindowsNetworkConfig::Calls::system()
{
    return {&::GetIpForwardTable2,
            &::GetUnicastIpAddressTable,
            &::FreeMibTable,
            &::InitializeIpForwardEntry,
            &::CreateIpForwardEntry2,
            &::DeleteIpForwardEntry2,
            &::InitializeUnicastIpAddressEntry,
            &::CreateUnicastIpAddressEntry,
            &::DeleteUnicastIpAddressEntry,
            &::ConvertInterfaceAliasToLuid,
            &::ConvertInterfaceIndexToLuid,
            &::GetIfEntry2};
}

WindowsNetworkConfig::WindowsNetworkConfig() : WindowsNetworkConfig(Calls::system(), WintunAdapterRemover()) {}

WindowsNetworkConfig::WindowsNetworkConfig(Calls calls, WintunAdapterRemover adapters)
    : m_calls(calls), m_adapters(std::move(adapters))
{
}

// Goes from alias to LUID to interface row; a name that no adapter has gives nullopt at the first
// step.
std::optional<int> WindowsNetworkConfig::linkIndex(const std::string &name)
{
    if (name.empty())
        return std::nullopt;
    MIB_IF_ROW2 link{};
    if (m_calls.convertInterfaceAliasToLuid(Utf8ToWide(name).c_str(), &link.InterfaceLuid) != NO_ERROR)
        return std::nullopt;
    if (m_calls.getIfEntry2(&link) != NO_ERROR)
        return std::nullopt;
    return static_cast<int>(link.InterfaceIndex);
}

bool WindowsNetworkConfig::isLinkUp(int interfaceIndex)
{
    MIB_IF_ROW2 link{};
    // The LUID stays zero, which makes GetIfEntry2 look the interface up by index.
    link.InterfaceIndex = static_cast<NET_IFINDEX>(interfaceIndex);
    return m_calls.getIfEntry2(&link) == NO_ERROR && link.OperStatus == IfOperStatusUp;
}

NetStatus WindowsNetworkConfig::setLinkUp(int)
{
    // The adapter's driver brings the link up itself once its owner holds it.
    return NetStatus::success();
}

// call is the create or the delete function; both have the same signature, so one type serves for
// either.
NetStatus WindowsNetworkConfig::changeAddress(decltype(&::CreateUnicastIpAddressEntry) call,
                                              const std::string &operation, int interfaceIndex,
                                              const IpAddress &address, int prefixLength)
{
    const std::string described = operation + " " + addressText(address, prefixLength, interfaceIndex);
    MIB_UNICASTIPADDRESS_ROW entry;
    // entry is not initialised by its declaration; this call fills in the defaults and must come
    // before the fields below, which it would otherwise overwrite.
    m_calls.initializeUnicastIpAddressEntry(&entry);
    if (const DWORD error = m_calls.convertInterfaceIndexToLuid(static_cast<NET_IFINDEX>(interfaceIndex),
                                                                &entry.InterfaceLuid);
        error != NO_ERROR)
        return statusOf(error, described);
    entry.Address = socketAddress(address);
    entry.OnLinkPrefixLength = static_cast<UINT8>(prefixLength);
    // Usable at once, without duplicate detection: the tunnel is the link's only peer.
    entry.DadState = IpDadStatePreferred;
    return statusOf(call(&entry), described);
}

NetStatus WindowsNetworkConfig::addAddress(int interfaceIndex, const IpAddress &address, int prefixLength)
{
    return changeAddress(m_calls.createUnicastIpAddressEntry, "add address", interfaceIndex, address, prefixLength);
}

NetStatus WindowsNetworkConfig::deleteAddress(int interfaceIndex, const IpAddress &address, int prefixLength)
{
    return changeAddress(m_calls.deleteUnicastIpAddressEntry, "delete address", interfaceIndex, address, prefixLength);
}

bool WindowsNetworkConfig::hasUsableAddress(int interfaceIndex, const IpAddress &address)
{
    PMIB_UNICASTIPADDRESS_TABLE table = nullptr;
    // A table that cannot be read counts as no usable address.
    if (m_calls.getUnicastIpAddressTable(addressFamily(address.family()), &table) != NO_ERROR || !table)
        return false;
    bool usable = false;
    for (ULONG i = 0; i < table->NumEntries; ++i) {
        const MIB_UNICASTIPADDRESS_ROW &entry = table->Table[i];
        if (entry.InterfaceIndex == static_cast<NET_IFINDEX>(interfaceIndex)
            && entry.Address.si_family == addressFamily(address.family())
            && addressOf(entry.Address, address.family()) == address) {
            // Being present is not enough: an address still tentative or found to be a duplicate
            // gives false.
            usable = entry.DadState == IpDadStatePreferred;
            break;
        }
    }
    m_calls.freeMibTable(table);
    return usable;
}

NetResult<std::vector<RouteRow>> WindowsNetworkConfig::listRoutes(IpFamily family)
{
    PMIB_IPFORWARD_TABLE2 table = nullptr;
    // A null table without an error is reported as ERROR_NOT_FOUND; statusOf(NO_ERROR) would pass
    // it off as a success.
    if (const DWORD error = m_calls.getIpForwardTable2(addressFamily(family), &table); error != NO_ERROR || !table)
        return statusOf(error != NO_ERROR ? error : ERROR_NOT_FOUND,
                        family == IpFamily::V4 ? "read IPv4 routes" : "read IPv6 routes");
    std::vector<RouteRow> rows;
    for (ULONG i = 0; i < table->NumEntries; ++i) {
        const MIB_IPFORWARD_ROW2 &entry = table->Table[i];
        if (entry.DestinationPrefix.Prefix.si_family == addressFamily(family))
            rows.push_back(routeOf(entry, family));
    }
    // The rows hold copies by now, so the table can go.
    m_calls.freeMibTable(table);
    return rows;
}

// The route counterpart of changeAddress: deletion fills in the same fields as creation, and the
// interface, destination prefix and next hop decide which route goes.
NetStatus WindowsNetworkConfig::changeRoute(decltype(&::CreateIpForwardEntry2) call, const std::string &operation,
                                            const RouteRow &row)
{
    const std::string described = operation + " " + row.toString();
    // The system's defaults first; the LUID names the interface, so the index stays as initialised.
    MIB_IPFORWARD_ROW2 entry;
    m_calls.initializeIpForwardEntry(&entry);
    if (const DWORD error = m_calls.convertInterfaceIndexToLuid(static_cast<NET_IFINDEX>(row.interfaceIndex),
                                                                &entry.InterfaceLuid);
        error != NO_ERROR)
        return statusOf(error, described);
    entry.DestinationPrefix.Prefix = socketAddress(row.destination);
    entry.DestinationPrefix.PrefixLength = static_cast<UINT8>(row.prefixLength);
    // No gateway means on-link, written as an all-zero next hop of the route's family.
    entry.NextHop = socketAddress(row.gateway.value_or(IpAddress::any(row.family())));
    // The route's own metric, to which Windows adds the interface's.
    entry.Metric = row.metric;
    entry.Protocol = static_cast<NL_ROUTE_PROTOCOL>(row.protocol);
    entry.Origin = NlroManual;
    entry.ValidLifetime = kInfiniteLifetime;
    entry.PreferredLifetime = kInfiniteLifetime;
    return statusOf(call(&entry), described);
}

NetStatus WindowsNetworkConfig::addRoute(const RouteRow &row)
{
    return changeRoute(m_calls.createIpForwardEntry2, "add route", row);
}

NetStatus WindowsNetworkConfig::deleteRoute(const RouteRow &row)
{
    return changeRoute(m_calls.deleteIpForwardEntry2, "delete route", row);
}

// The name is ignored: the remover is not told which adapter is meant. True means its count was
// above zero; false is an ordinary answer for a count of zero, not a failed status.
NetResult<bool> WindowsNetworkConfig::removeStaleTunLink(const std::string &)
{
    return m_adapters.removeStale() > 0;
}

std::unique_ptr<NetworkConfig> createSystemNetworkConfig()
{
    return std::make_unique<WindowsNetworkConfig>();
}

}  // namespace marvu
