#include "linux/rtnetlink_route_change_watch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace marvu {

RtnetlinkRouteChangeWatch::RtnetlinkRouteChangeWatch()
{
    m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (m_fd < 0)
        return;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RtnetlinkRouteChangeWatch::~RtnetlinkRouteChangeWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RtnetlinkRouteChangeWatch::changed()
{
    bool seen = m_first || m_fd < 0;
    m_first = false;
    if (m_fd < 0)
        return seen;
    // Every message of these groups is a notice of a change; their content does not matter here.
    std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t received = ::recv(m_fd, buffer.data(), buffer.size(), 0);
        if (received > 0) {
            seen = true;
        } else if (received < 0 && errno == EINTR) {
            continue;
        } else if (received < 0 && errno == ENOBUFS) {
            // Notices were lost to an overflow: something changed.
            seen = true;
        } else {
            return seen;
        }
    }
}

}  // namespace marvu
