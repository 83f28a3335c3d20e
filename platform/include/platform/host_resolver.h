#pragma once

#include "platform/ip_address.h"

#include <memory>
#include <string>
#include <vector>

namespace marvu {

// Name resolution through the system's resolver.
class HostResolver {
public:
    virtual ~HostResolver() = default;

    // The IPv4 addresses of the host in the resolver's order; empty when it cannot be resolved. May block
    // for as long as the resolver takes.
    virtual std::vector<IpAddress> resolveIpv4(const std::string &host) = 0;
};

std::unique_ptr<HostResolver> createSystemHostResolver();

}  // namespace marvu
