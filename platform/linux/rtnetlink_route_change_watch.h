#pragma once

#include "platform/route_change_watch.h"

namespace marvu {

// RouteChangeWatch over a NETLINK_ROUTE socket subscribed to route, link and IPv4 address notices. The
// kernel sends no route notice for the IPv4 routes it drops with a link that goes down or an address
// that goes, so those notices count as changes too. Without a socket every look counts as a change.
class RtnetlinkRouteChangeWatch final : public RouteChangeWatch {
public:
    RtnetlinkRouteChangeWatch();
    ~RtnetlinkRouteChangeWatch() override;
    RtnetlinkRouteChangeWatch(const RtnetlinkRouteChangeWatch &) = delete;
    RtnetlinkRouteChangeWatch &operator=(const RtnetlinkRouteChangeWatch &) = delete;

    bool changed() override;

private:
    int m_fd = -1;
    bool m_first = true;
};

}  // namespace marvu
