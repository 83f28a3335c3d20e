#pragma once

#include "platform/ip_address.h"

#include <cstdint>
#include <optional>
#include <string>

namespace marvu {

// One unicast route as the OS holds it. A row read from the table, or built by the route builders, holds
// every key the OS matches on, so deleting that row removes exactly that route and nothing beside it.
struct RouteRow {
    IpAddress destination = IpAddress::any(IpFamily::V4);
    int prefixLength = 0;
    std::optional<IpAddress> gateway;  // absent for an on-link route
    int interfaceIndex = 0;
    std::uint32_t metric = 0;
    std::uint8_t protocol = 0;  // the OS's own origin tag
    std::uint32_t table = 0;    // the OS's table id

    IpFamily family() const { return destination.family(); }
    bool isDefault() const { return prefixLength == 0; }
    // "0.0.0.0/1 via 192.0.2.1 dev 7 metric 5 proto 77 table 254", for log lines and messages.
    std::string toString() const;

    friend bool operator==(const RouteRow &, const RouteRow &) = default;
};

}  // namespace marvu
