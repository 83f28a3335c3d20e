#pragma once

#include "linux/netlink_message.h"

#include <functional>

namespace marvu {

// A NETLINK_ROUTE socket for one exchange at a time with the kernel. Each operation opens its own, so
// callers on different threads never share one.
class RtnetlinkSocket {
public:
    using Visitor = std::function<void(const nlmsghdr &message)>;

    RtnetlinkSocket();
    ~RtnetlinkSocket();
    RtnetlinkSocket(const RtnetlinkSocket &) = delete;
    RtnetlinkSocket &operator=(const RtnetlinkSocket &) = delete;

    // Sends the request and reads the kernel's answer up to its acknowledgement or the end of a dump,
    // handing every data message to visit. Returns 0 or the errno of the failure.
    int exchange(NetlinkRequest &request, const Visitor &visit = {});

private:
    int m_fd = -1;
    int m_openError = 0;
    std::uint32_t m_sequence = 0;
};

}  // namespace marvu
