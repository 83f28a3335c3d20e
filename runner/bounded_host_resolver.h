#pragma once

#include "platform/host_resolver.h"

#include <chrono>
#include <memory>

namespace marvu {

// Gives every look-up of another resolver at most a time limit. The system's resolver cannot be
// interrupted, so a look-up past the limit goes on by itself on a thread of its own and its answer is
// dropped with a warning; the caller gets no addresses.
class BoundedHostResolver final : public HostResolver {
public:
    BoundedHostResolver(std::shared_ptr<HostResolver> resolver, std::chrono::milliseconds limit);

    std::vector<IpAddress> resolveIpv4(const std::string &host) override;

private:
    std::shared_ptr<HostResolver> m_resolver;
    std::chrono::milliseconds m_limit;
};

}  // namespace marvu
