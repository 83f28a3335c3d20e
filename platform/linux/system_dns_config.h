#pragma once

#include "linux/nft_dns_redirect.h"
#include "linux/resolvectl_dns_config.h"

namespace marvu {

// DNS into the tunnel on every Linux set-up: through systemd-resolved where it runs, otherwise by
// redirecting the queries with nftables. NotAvailable only when neither means is there.
class SystemDnsConfig final : public DnsConfig {
public:
    SystemDnsConfig(std::unique_ptr<ResolvectlDnsConfig> resolverManager, std::unique_ptr<NftDnsRedirect> redirect);

    PolicyResult setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers) override;
    PolicyResult revertLinkDns(const std::string &linkName) override;
    PolicyResult removeLeftovers() override;

private:
    std::unique_ptr<ResolvectlDnsConfig> m_resolverManager;
    std::unique_ptr<NftDnsRedirect> m_redirect;
};

}  // namespace marvu
