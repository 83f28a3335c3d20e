#pragma once

#include "platform/host_resolver.h"

namespace marvu {

// HostResolver over getaddrinfo, which follows the system's name service configuration.
class GetaddrinfoHostResolver final : public HostResolver {
public:
    std::vector<IpAddress> resolveIpv4(const std::string &host) override;
};

}  // namespace marvu
