#pragma once

#include "platform/host_resolver.h"

#include <functional>
#include <map>
#include <mutex>

namespace marvu {

// Answers from a table set by the test; a host not in it does not resolve. Records every name asked for.
class FakeHostResolver final : public HostResolver {
public:
    void setAddresses(const std::string &host, std::vector<IpAddress> addresses);
    std::vector<std::string> lookups() const;
    // Runs inside every look-up, on the caller's thread, before it answers.
    void setOnLookup(std::function<void()> onLookup);

    std::vector<IpAddress> resolveIpv4(const std::string &host) override;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<IpAddress>> m_addresses;
    std::vector<std::string> m_lookups;
    std::function<void()> m_onLookup;
};

}  // namespace marvu
