#pragma once

#include "linux/nft_script.h"
#include "platform/dns_config.h"

namespace marvu {

// DnsConfig for a machine without a resolver manager, as one nftables table of its own: every DNS query
// that would leave by a link other than the tunnel (to the router that resolv.conf names, say) is
// redirected to the tunnel's IPv4 server, and what still would leave that way (IPv6 servers) is dropped.
// resolv.conf and whoever owns it (NetworkManager, a link) stay untouched, so there is nothing to restore:
// removing the table gives the machine its DNS back exactly as it was.
class NftDnsRedirect final : public DnsConfig {
public:
    static constexpr const char *kTableName = "marvu_dns";
    static constexpr std::chrono::milliseconds kToolTimeout{5000};

    explicit NftDnsRedirect(std::string nftPath = "/usr/sbin/nft", std::chrono::milliseconds timeout = kToolTimeout);

    PolicyResult setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers) override;
    PolicyResult revertLinkDns(const std::string &linkName) override;
    PolicyResult removeLeftovers() override;

private:
    NftScript m_nft;
};

}  // namespace marvu
