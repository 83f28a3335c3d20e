#pragma once

#include "linux/nft_script.h"
#include "platform/switch_guard.h"

namespace marvu {

// SwitchGuard as one nftables table of its own, changed only in single nft transactions.
class NftSwitchGuard final : public SwitchGuard {
public:
    static constexpr const char *kTableName = "marvu_switch_guard";
    static constexpr std::chrono::milliseconds kToolTimeout{5000};

    explicit NftSwitchGuard(std::string nftPath = "/usr/sbin/nft", std::chrono::milliseconds timeout = kToolTimeout);

    PolicyResult raise(const std::string &tunLinkName, const std::vector<IpAddress> &passing) override;
    PolicyResult lower() override;

private:
    NftScript m_nft;
};

}  // namespace marvu
