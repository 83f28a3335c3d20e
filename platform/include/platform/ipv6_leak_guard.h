#pragma once

#include "platform/policy_result.h"

#include <memory>
#include <string>

namespace marvu {

// A firewall guard that blocks outgoing global IPv6 (2000::/3) except through the TUN device, for when
// IPv6 cannot be carried into the tunnel. The guard is one unit: enabling replaces it whole, so at most
// one exists; disabling removes it whole and succeeds when there is none.
class Ipv6LeakGuard {
public:
    virtual ~Ipv6LeakGuard() = default;

    virtual PolicyResult enable(const std::string &tunLinkName) = 0;
    virtual PolicyResult disable() = 0;
    virtual bool isEnabled() = 0;
};

std::unique_ptr<Ipv6LeakGuard> createSystemIpv6LeakGuard();

}  // namespace marvu
