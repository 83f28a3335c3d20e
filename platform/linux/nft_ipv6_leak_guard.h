#pragma once

#include "linux/nft_script.h"
#include "platform/ipv6_leak_guard.h"

namespace marvu {

// Ipv6LeakGuard as one nftables table of its own, changed only in single nft transactions.
class NftIpv6LeakGuard final : public Ipv6LeakGuard {
public:
    static constexpr const char *kTableName = "marvu_leak_guard";
    static constexpr std::chrono::milliseconds kToolTimeout{5000};

    explicit NftIpv6LeakGuard(std::string nftPath = "/usr/sbin/nft", std::chrono::milliseconds timeout = kToolTimeout);

    PolicyResult enable(const std::string &tunLinkName) override;
    PolicyResult disable() override;
    bool isEnabled() override;

private:
    NftScript m_nft;
};

}  // namespace marvu
