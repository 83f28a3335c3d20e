#pragma once

#include "linux/system_tool.h"
#include "platform/dns_config.h"

namespace marvu {

// DnsConfig through systemd-resolved's resolvectl. The "~." routing domain sends every query to the
// link's servers; without it, queries would also go to the other links' servers beside the tunnel.
class ResolvectlDnsConfig final : public DnsConfig {
public:
    struct Paths {
        std::string resolvectl = "/usr/bin/resolvectl";
        // Present only while systemd-resolved runs.
        std::string resolvedRuntime = "/run/systemd/resolve/io.systemd.Resolve";
    };

    static constexpr std::chrono::milliseconds kToolTimeout{5000};

    ResolvectlDnsConfig();
    explicit ResolvectlDnsConfig(Paths paths, std::chrono::milliseconds timeout = kToolTimeout);

    PolicyResult setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers) override;
    PolicyResult revertLinkDns(const std::string &linkName) override;

private:
    // NotAvailable when there is no resolver manager to talk to; nullopt when there is.
    std::optional<PolicyResult> unavailable() const;
    PolicyResult run(const std::vector<std::string> &arguments) const;

    SystemTool m_tool;
    std::string m_resolvedRuntime;
};

}  // namespace marvu
