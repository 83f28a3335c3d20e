#pragma once

#include "platform/ip_address.h"
#include "platform/policy_result.h"

#include <memory>
#include <string>
#include <vector>

namespace marvu {

// A firewall guard for while the client replaces its own tunnel: everything leaving by a link other than
// loopback and the TUN device is dropped, except what goes to `passing` (the destinations of the routes
// past the tunnel: the node's, the update mirrors'). The guard is one unit: raising replaces it whole, so
// at most one exists; lowering removes it whole and succeeds when there is none.
class SwitchGuard {
public:
    virtual ~SwitchGuard() = default;

    virtual PolicyResult raise(const std::string &tunLinkName, const std::vector<IpAddress> &passing) = 0;
    virtual PolicyResult lower() = 0;
};

std::unique_ptr<SwitchGuard> createSystemSwitchGuard();

}  // namespace marvu
