/*
 * Blocks global IPv6 traffic that would leave outside the tunnel, using one output chain in its
 * own table. Enabling replaces the table, disabling deletes it, and the state is asked of nft each
 * time instead of being kept in the object.
 */
#include "linux/nft_ipv6_leak_guard.h"

namespace marvu {

NftIpv6LeakGuard::NftIpv6LeakGuard(std::string nftPath, std::chrono::milliseconds timeout)
    : m_nft(std::move(nftPath), timeout, kTableName)
{
}

// The tunnel's accept must precede the drop, or IPv6 inside the tunnel would be blocked too.
// 2000::/3 is the global unicast range: 2001:db8::1 is dropped, while link-local fe80::1 falls
// through to the accepting policy.
PolicyResult NftIpv6LeakGuard::enable(const std::string &tunLinkName)
{
    if (!NftScript::isPlainInterfaceName(tunLinkName))
        return PolicyResult::failed("enable IPv6 leak guard: invalid interface name");
    // One transaction replaces any earlier guard, so exactly one exists afterwards.
    const std::string script = m_nft.dropTableLines() + "table inet " + kTableName
                               + " {\n"
                                 "  chain output {\n"
                                 "    type filter hook output priority 0; policy accept;\n"
                                 "    oifname \""
                               + tunLinkName
                               + "\" accept\n"
                                 "    ip6 daddr 2000::/3 drop\n"
                                 "  }\n"
                                 "}\n";
    return m_nft.run("enable IPv6 leak guard", script);
}

PolicyResult NftIpv6LeakGuard::disable()
{
    return m_nft.run("disable IPv6 leak guard", m_nft.dropTableLines());
}

bool NftIpv6LeakGuard::isEnabled()
{
    // A list command that fails for another reason also reads as not enabled.
    return m_nft.tableExists();
}

std::unique_ptr<Ipv6LeakGuard> createSystemIpv6LeakGuard()
{
    return std::make_unique<NftIpv6LeakGuard>();
}

}  // namespace marvu
