/*
 * Steers DNS into the tunnel by loading a single nftables table with two output chains. The nat
 * chain rewrites the destination of IPv4 queries bound for other links, and the filter chain,
 * which runs later, drops port 53 traffic that still leaves beside the tunnel. Setting, reverting
 * and cleaning up all start from the same drop lines, so each works whether or not a table exists.
 */
#include "linux/nft_dns_redirect.h"

#include <algorithm>

namespace marvu {

NftDnsRedirect::NftDnsRedirect(std::string nftPath, std::chrono::milliseconds timeout)
    : m_nft(std::move(nftPath), timeout, kTableName)
{
}

PolicyResult NftDnsRedirect::setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers)
{
    const std::string operation = "redirect DNS into " + linkName;
    if (!NftScript::isPlainInterfaceName(linkName))
        return PolicyResult::failed(operation + ": invalid interface name");
    const auto server = std::find_if(servers.begin(), servers.end(),
                                     [](const IpAddress &address) { return address.family() == IpFamily::V4; });
    if (server == servers.end())
        return PolicyResult::failed(operation + ": no IPv4 server");
    // The redirected query is routed again after the address change, so it leaves by the tunnel and
    // the filter below lets it pass. One transaction replaces any earlier table.
    const std::string stay = "    oifname { \"lo\", \"" + linkName + "\" } accept\n";
    // Priority -100 puts the rewrite ahead of the filter at 0; the other way round, queries would
    // be dropped before they could be redirected. Accepting "lo" first in both chains leaves local
    // stub resolvers reachable.
    const std::string script = m_nft.dropTableLines() + "table inet " + kTableName + " {\n"
                               "  chain into_tunnel {\n"
                               "    type nat hook output priority -100; policy accept;\n"
                               + stay
                               + "    meta nfproto ipv4 udp dport 53 dnat ip to " + server->toString() + "\n"
                               "    meta nfproto ipv4 tcp dport 53 dnat ip to " + server->toString() + "\n"
                               "  }\n"
                               "  chain beside_tunnel {\n"
                               "    type filter hook output priority 0; policy accept;\n"
                               + stay
                               + "    udp dport 53 drop\n"
                               "    tcp dport 53 drop\n"
                               "  }\n"
                               "}\n";
    return m_nft.run(operation, script);
}

PolicyResult NftDnsRedirect::revertLinkDns(const std::string &linkName)
{
    // The link name goes into the message alone, so it needs no check, and the table is removed
    // whichever link it was made for.
    return m_nft.run("stop redirecting DNS into " + linkName, m_nft.dropTableLines());
}

PolicyResult NftDnsRedirect::removeLeftovers()
{
    return m_nft.run("remove a DNS redirect left behind", m_nft.dropTableLines());
}

}  // namespace marvu
