#pragma once

#include "platform/ip_address.h"
#include "platform/policy_result.h"

#include <memory>
#include <string>
#include <vector>

namespace marvu {

// Per-link DNS through the system's resolver manager.
class DnsConfig {
public:
    virtual ~DnsConfig() = default;

    // Points the link at the servers and makes it the route for every DNS query.
    virtual PolicyResult setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers) = 0;
    // Drops every DNS setting made for the link.
    virtual PolicyResult revertLinkDns(const std::string &linkName) = 0;
    // Drops what a run that ended abruptly left and that did not go with its link.
    virtual PolicyResult removeLeftovers() { return PolicyResult::done(); }
};

std::unique_ptr<DnsConfig> createSystemDnsConfig();

}  // namespace marvu
