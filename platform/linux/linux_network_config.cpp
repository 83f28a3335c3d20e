/*
 * Talks to the kernel over rtnetlink: an operation builds a request, sends it through a socket
 * opened for that call, and turns the errno into a NetStatus or a plain answer. Address and route
 * changes go through two shared helpers that take the message type and flags, so adding and
 * deleting describe their target with the same fields. Queries hand the socket a callback that
 * checks the type and length of a message before reading it and keeps what matches. Nothing is
 * remembered between calls; callers carry the interface index from one to the next.
 */
#include "linux/linux_network_config.h"

#include "linux/rtnetlink_route_change_watch.h"
#include "linux/rtnetlink_socket.h"

#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/if_tun.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace marvu {

namespace {

// The text joins operation, reason and number: errno 17 on adding a route gives "add route ...:
// File exists (errno 17)".
NetStatus statusOf(int error, const std::string &operation)
{
    if (error == 0)
        return NetStatus::success();
    return NetStatus::failure(error, operation + ": " + std::strerror(error) + " (errno " + std::to_string(error) + ")");
}

unsigned char addressFamily(IpFamily family)
{
    return family == IpFamily::V4 ? AF_INET : AF_INET6;
}

std::string addressText(const IpAddress &address, int prefixLength, int interfaceIndex)
{
    return address.toString() + "/" + std::to_string(prefixLength) + " dev " + std::to_string(interfaceIndex);
}

// The defaults mean no link was read: index 0 belongs to no interface, and readLink fills the
// fields only from a valid link message.
struct LinkInfo {
    int index = 0;
    unsigned flags = 0;
    bool isTun = false;
};

// Whether the link's driver data says it is a TUN (not a TAP) device.
bool describesTunDevice(const NetlinkAttributes &link)
{
    const rtattr *info = link.find(IFLA_LINKINFO);
    if (!info)
        return false;
    const NetlinkAttributes linkInfo(static_cast<const rtattr *>(RTA_DATA(info)), static_cast<int>(RTA_PAYLOAD(info)),
                                     IFLA_INFO_MAX);
    // The driver reports the kind "tun" for TAP devices as well, so the type inside the driver
    // data has to settle it.
    if (linkInfo.string(IFLA_INFO_KIND) != "tun")
        return false;
    const rtattr *data = linkInfo.find(IFLA_INFO_DATA);
    // Without driver data, or without a type in it, the kind alone decides and the link counts as
    // a TUN.
    if (!data)
        return true;
    const NetlinkAttributes tunData(static_cast<const rtattr *>(RTA_DATA(data)), static_cast<int>(RTA_PAYLOAD(data)),
                                    IFLA_TUN_MAX);
    if (tunData.size(IFLA_TUN_TYPE) < 1)
        return true;
    return *static_cast<const std::uint8_t *>(tunData.data(IFLA_TUN_TYPE)) == IFF_TUN;
}

// Reads one link by name (index 0) or by index; the errno of the lookup when it fails.
int readLink(const std::string &name, int index, LinkInfo &out)
{
    // Without NLM_F_DUMP the kernel looks up a single link, by index when that is above 0 and
    // otherwise by the name attribute.
    NetlinkRequest request(RTM_GETLINK, NLM_F_REQUEST | NLM_F_ACK);
    ifinfomsg body{};
    body.ifi_family = AF_UNSPEC;
    body.ifi_index = index;
    request.setBody(body);
    if (!name.empty())
        request.addString(IFLA_IFNAME, name);
    bool found = false;
    RtnetlinkSocket socket;
    const int error = socket.exchange(request, [&](const nlmsghdr &message) {
        if (message.nlmsg_type != RTM_NEWLINK || message.nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg)))
            return;
        const auto *link = static_cast<const ifinfomsg *>(NLMSG_DATA(&message));
        const NetlinkAttributes attributes(IFLA_RTA(link), static_cast<int>(IFLA_PAYLOAD(&message)), IFLA_MAX);
        out.index = link->ifi_index;
        out.flags = link->ifi_flags;
        out.isTun = describesTunDevice(attributes);
        found = true;
    });
    if (error != 0)
        return error;
    // An exchange that succeeds without delivering a link message is reported as ENODEV, so a
    // result of 0 guarantees that out was filled.
    return found ? 0 : ENODEV;
}

NetStatus changeAddress(std::uint16_t type, std::uint16_t flags, int interfaceIndex, const IpAddress &address,
                        int prefixLength, const std::string &operation)
{
    NetlinkRequest request(type, NLM_F_REQUEST | NLM_F_ACK | flags);
    ifaddrmsg body{};
    body.ifa_family = addressFamily(address.family());
    // The header field is one byte, so the length must already suit the family: at most 32 for
    // IPv4 and 128 for IPv6.
    body.ifa_prefixlen = static_cast<unsigned char>(prefixLength);
    body.ifa_scope = RT_SCOPE_UNIVERSE;
    body.ifa_index = static_cast<unsigned>(interfaceIndex);
    // Without duplicate detection the address is usable at once (the tunnel is the only peer).
    const std::uint32_t addressFlags = address.family() == IpFamily::V6 ? IFA_F_NODAD : 0;
    // The header has room for only the low eight flag bits; IFA_FLAGS below carries the full
    // 32-bit value and takes precedence when an address is added.
    body.ifa_flags = static_cast<unsigned char>(addressFlags);
    request.setBody(body);
    // Local address and prefix address are the same, which makes this an ordinary interface
    // address and not a point-to-point one with a separate peer.
    request.addAttribute(IFA_LOCAL, address.data(), static_cast<std::size_t>(address.size()));
    request.addAttribute(IFA_ADDRESS, address.data(), static_cast<std::size_t>(address.size()));
    if (type == RTM_NEWADDR)
        request.addU32(IFA_FLAGS, addressFlags);
    RtnetlinkSocket socket;
    return statusOf(socket.exchange(request), operation + " " + addressText(address, prefixLength, interfaceIndex));
}

// Additions and deletions send the same gateway, interface, metric, protocol and table, so a row
// returned by listRoutes can be passed back to delete that very route and not a neighbour with the
// same destination.
NetStatus changeRoute(std::uint16_t type, std::uint16_t flags, const RouteRow &row, const std::string &operation)
{
    NetlinkRequest request(type, NLM_F_REQUEST | NLM_F_ACK | flags);
    rtmsg body{};
    body.rtm_family = addressFamily(row.family());
    body.rtm_dst_len = static_cast<unsigned char>(row.prefixLength);
    // The header field holds one byte: table 254 goes in directly, while table 1000 is sent as
    // RT_TABLE_UNSPEC and the kernel takes the number from RTA_TABLE.
    body.rtm_table = row.table < 256 ? static_cast<unsigned char>(row.table) : static_cast<unsigned char>(RT_TABLE_UNSPEC);
    body.rtm_protocol = row.protocol;
    body.rtm_type = RTN_UNICAST;
    // Without a gateway the destination is directly on the link, hence link scope; a route through
    // a gateway has universe scope.
    if (type == RTM_NEWROUTE)
        body.rtm_scope = row.gateway ? RT_SCOPE_UNIVERSE : RT_SCOPE_LINK;
    else
        body.rtm_scope = RT_SCOPE_NOWHERE;  // match the route whatever scope the kernel gave it
    request.setBody(body);
    // A default route is expressed by length 0 with no destination. A /1 route still sends its
    // address, even when that is 0.0.0.0.
    if (row.prefixLength > 0)
        request.addAttribute(RTA_DST, row.destination.data(), static_cast<std::size_t>(row.destination.size()));
    if (row.gateway)
        request.addAttribute(RTA_GATEWAY, row.gateway->data(), static_cast<std::size_t>(row.gateway->size()));
    request.addU32(RTA_OIF, static_cast<std::uint32_t>(row.interfaceIndex));
    request.addU32(RTA_PRIORITY, row.metric);
    request.addU32(RTA_TABLE, row.table);
    RtnetlinkSocket socket;
    return statusOf(socket.exchange(request), operation + " " + row.toString());
}

// One row from a route message; false for routes outside the main table or not unicast.
bool readRoute(const nlmsghdr &message, IpFamily family, RouteRow &row)
{
    if (message.nlmsg_type != RTM_NEWROUTE || message.nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg)))
        return false;
    const auto *route = static_cast<const rtmsg *>(NLMSG_DATA(&message));
    // The unicast test drops the local, broadcast and blackhole entries that a dump can also
    // contain.
    if (route->rtm_family != addressFamily(family) || route->rtm_type != RTN_UNICAST)
        return false;
    const NetlinkAttributes attributes(RTM_RTA(route), static_cast<int>(RTM_PAYLOAD(&message)), RTA_MAX);
    // The one-byte header field cannot hold table numbers above 255, so the attribute wins and the
    // header is only the fallback.
    const std::uint32_t table = attributes.u32(RTA_TABLE, route->rtm_table);
    if (table != RT_TABLE_MAIN)
        return false;
    // An address attribute of any other length is treated as absent, so fromBytes gets exactly the
    // bytes its family needs.
    const int addressSize = family == IpFamily::V4 ? 4 : 16;
    row = RouteRow{};
    // The kernel leaves out the destination of a default route, which then becomes the family's
    // any-address with prefix length 0.
    row.destination = attributes.size(RTA_DST) == addressSize
                          ? IpAddress::fromBytes(family, static_cast<const std::uint8_t *>(attributes.data(RTA_DST)))
                          : IpAddress::any(family);
    row.prefixLength = route->rtm_dst_len;
    row.metric = attributes.u32(RTA_PRIORITY);
    row.protocol = route->rtm_protocol;
    row.table = table;
    row.interfaceIndex = static_cast<int>(attributes.u32(RTA_OIF));
    const void *gateway = attributes.size(RTA_GATEWAY) == addressSize ? attributes.data(RTA_GATEWAY) : nullptr;
    if (const rtattr *multipath = attributes.find(RTA_MULTIPATH);
        multipath && RTA_PAYLOAD(multipath) >= sizeof(rtnexthop)) {
        // A route over several next hops is represented by its first one.
        const auto *hop = static_cast<const rtnexthop *>(RTA_DATA(multipath));
        row.interfaceIndex = hop->rtnh_ifindex;
        // The hop's attributes fill what remains after its header: an rtnh_len of 16 less the
        // 8-byte header leaves 8 bytes, enough for one IPv4 gateway attribute.
        const NetlinkAttributes hopAttributes(RTNH_DATA(hop), static_cast<int>(hop->rtnh_len - RTNH_LENGTH(0)),
                                              RTA_MAX);
        // The hop replaces interface and gateway together. A hop without a gateway of this family
        // leaves the row on-link.
        gateway = hopAttributes.size(RTA_GATEWAY) == addressSize ? hopAttributes.data(RTA_GATEWAY) : nullptr;
    }
    if (gateway)
        row.gateway = IpAddress::fromBytes(family, static_cast<const std::uint8_t *>(gateway));
    return true;
}

}  // namespace

std::optional<int> LinuxNetworkConfig::linkIndex(const std::string &name)
{
    // IFNAMSIZ counts the terminating zero, so 15 characters is the longest valid name. An empty
    // name would leave readLink with neither a name nor an index to search by.
    if (name.empty() || name.size() >= IFNAMSIZ)
        return std::nullopt;
    LinkInfo link;
    if (readLink(name, 0, link) != 0)
        return std::nullopt;
    return link.index;
}

bool LinuxNetworkConfig::isLinkUp(int interfaceIndex)
{
    LinkInfo link;
    if (readLink({}, interfaceIndex, link) != 0)
        return false;
    // IFF_UP only says the link was switched on; IFF_RUNNING adds that it is operational. A failed
    // lookup counts as down.
    return (link.flags & IFF_UP) && (link.flags & IFF_RUNNING);
}

NetStatus LinuxNetworkConfig::setLinkUp(int interfaceIndex)
{
    // Without NLM_F_CREATE this message changes an existing link and cannot create one.
    NetlinkRequest request(RTM_NEWLINK, NLM_F_REQUEST | NLM_F_ACK);
    ifinfomsg body{};
    body.ifi_family = AF_UNSPEC;
    body.ifi_index = interfaceIndex;
    body.ifi_flags = IFF_UP;
    // The change mask limits the request to the IFF_UP bit, so the link's other flags keep their
    // values.
    body.ifi_change = IFF_UP;
    request.setBody(body);
    RtnetlinkSocket socket;
    return statusOf(socket.exchange(request), "set link " + std::to_string(interfaceIndex) + " up");
}

NetStatus LinuxNetworkConfig::addAddress(int interfaceIndex, const IpAddress &address, int prefixLength)
{
    // NLM_F_EXCL makes an address that is already present fail with EEXIST instead of being
    // replaced.
    return changeAddress(RTM_NEWADDR, NLM_F_CREATE | NLM_F_EXCL, interfaceIndex, address, prefixLength, "add address");
}

NetStatus LinuxNetworkConfig::deleteAddress(int interfaceIndex, const IpAddress &address, int prefixLength)
{
    return changeAddress(RTM_DELADDR, 0, interfaceIndex, address, prefixLength, "delete address");
}

bool LinuxNetworkConfig::hasUsableAddress(int interfaceIndex, const IpAddress &address)
{
    // The dump is requested by family only, so the callback does the filtering by interface and
    // address.
    NetlinkRequest request(RTM_GETADDR, NLM_F_REQUEST | NLM_F_DUMP);
    ifaddrmsg body{};
    body.ifa_family = addressFamily(address.family());
    request.setBody(body);
    bool usable = false;
    RtnetlinkSocket socket;
    const int error = socket.exchange(request, [&](const nlmsghdr &message) {
        if (message.nlmsg_type != RTM_NEWADDR || message.nlmsg_len < NLMSG_LENGTH(sizeof(ifaddrmsg)))
            return;
        const auto *entry = static_cast<const ifaddrmsg *>(NLMSG_DATA(&message));
        if (entry->ifa_index != static_cast<unsigned>(interfaceIndex))
            return;
        const NetlinkAttributes attributes(IFA_RTA(entry), static_cast<int>(IFA_PAYLOAD(&message)), IFA_MAX);
        // On a point-to-point IPv4 link IFA_ADDRESS is the peer and IFA_LOCAL our own end, so
        // IFA_LOCAL is preferred; IPv6 entries usually carry only IFA_ADDRESS.
        const int type = attributes.find(IFA_LOCAL) ? IFA_LOCAL : IFA_ADDRESS;
        // The sizes are compared first so that memcmp never reads past a shorter or missing
        // attribute.
        if (attributes.size(type) != address.size() ||
            std::memcmp(attributes.data(type), address.data(), static_cast<std::size_t>(address.size())) != 0)
            return;
        const std::uint32_t flags = attributes.u32(IFA_FLAGS, entry->ifa_flags);
        // A tentative address is still under duplicate detection and cannot be bound yet. If no
        // entry matches, usable stays false.
        usable = (flags & IFA_F_TENTATIVE) == 0;
    });
    return error == 0 && usable;
}

NetResult<std::vector<RouteRow>> LinuxNetworkConfig::listRoutes(IpFamily family)
{
    NetlinkRequest request(RTM_GETROUTE, NLM_F_REQUEST | NLM_F_DUMP);
    rtmsg body{};
    body.rtm_family = addressFamily(family);
    request.setBody(body);
    std::vector<RouteRow> rows;
    RtnetlinkSocket socket;
    const int error = socket.exchange(request, [&](const nlmsghdr &message) {
        RouteRow row;
        if (readRoute(message, family, row))
            rows.push_back(row);
    });
    // A dump that fails midway discards the rows gathered so far, so callers never take a partial
    // table for the whole one.
    if (error != 0)
        return statusOf(error, family == IpFamily::V4 ? "read IPv4 routes" : "read IPv6 routes");
    return rows;
}

NetStatus LinuxNetworkConfig::addRoute(const RouteRow &row)
{
    // An identical existing route makes the call fail with EEXIST; it is not overwritten.
    return changeRoute(RTM_NEWROUTE, NLM_F_CREATE | NLM_F_EXCL, row, "add route");
}

NetStatus LinuxNetworkConfig::deleteRoute(const RouteRow &row)
{
    return changeRoute(RTM_DELROUTE, 0, row, "delete route");
}

NetResult<bool> LinuxNetworkConfig::removeStaleTunLink(const std::string &name)
{
    if (name.empty() || name.size() >= IFNAMSIZ)
        return false;
    LinkInfo link;
    const int lookupError = readLink(name, 0, link);
    // A missing link is the normal case and no error; other lookup failures are reported, since
    // they leave open whether the link exists.
    if (lookupError == ENODEV)
        return false;
    if (lookupError != 0)
        return statusOf(lookupError, "look up link " + name);
    if (!link.isTun)
        return false;
    NetlinkRequest request(RTM_DELLINK, NLM_F_REQUEST | NLM_F_ACK);
    ifinfomsg body{};
    body.ifi_family = AF_UNSPEC;
    // Deleting by the index just read removes the very link whose type was checked, even if the
    // name has since passed to another one.
    body.ifi_index = link.index;
    request.setBody(body);
    RtnetlinkSocket socket;
    const NetStatus status = statusOf(socket.exchange(request), "delete link " + name);
    if (!status.ok())
        return status;
    return true;
}

std::unique_ptr<RouteChangeWatch> LinuxNetworkConfig::watchRouteChanges()
{
    return std::make_unique<RtnetlinkRouteChangeWatch>();
}

std::unique_ptr<NetworkConfig> createSystemNetworkConfig()
{
    return std::make_unique<LinuxNetworkConfig>();
}

}  // namespace marvu
