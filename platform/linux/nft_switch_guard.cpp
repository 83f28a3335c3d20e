/*
 * Holds back outgoing traffic during a switch with one output chain that ends in an unconditional
 * drop. Loopback, the tunnel link, the listed addresses and neighbour discovery are accepted
 * before it. Raising again replaces the whole rule set, and lowering deletes the table.
 */
#include "linux/nft_switch_guard.h"

namespace marvu {
namespace {

// "ip daddr { 203.0.113.7, 192.0.2.40 } accept", or nothing without addresses of that family.
std::string passingRule(const std::vector<IpAddress> &passing, IpFamily family)
{
    std::string addresses;
    for (const IpAddress &address : passing) {
        if (address.family() == family)
            addresses += (addresses.empty() ? "" : ", ") + address.toString();
    }
    // An empty set is not valid nft syntax and would make the whole script fail, so the rule is
    // left out.
    if (addresses.empty())
        return {};
    return std::string("    ") + (family == IpFamily::V4 ? "ip" : "ip6") + " daddr { " + addresses + " } accept\n";
}

}  // namespace

NftSwitchGuard::NftSwitchGuard(std::string nftPath, std::chrono::milliseconds timeout)
    : m_nft(std::move(nftPath), timeout, kTableName)
{
}

// The rules run top down, so a new exception must stand above the drop. Connection state is not
// consulted, so connections already open are held as well. An empty passing list adds no rule,
// leaving the fixed exceptions. An accept ends this chain alone: chains of other tables on the
// same hook can still drop the packet.
PolicyResult NftSwitchGuard::raise(const std::string &tunLinkName, const std::vector<IpAddress> &passing)
{
    if (!NftScript::isPlainInterfaceName(tunLinkName))
        return PolicyResult::failed("hold traffic while switching: invalid interface name");
    // Neighbour discovery carries no one's data, and without it the uplink's IPv6 gateway would be lost.
    // One transaction replaces any earlier guard, so exactly one exists afterwards.
    const std::string script = m_nft.dropTableLines() + "table inet " + kTableName
                               + " {\n"
                                 "  chain output {\n"
                                 "    type filter hook output priority 0; policy accept;\n"
                                 "    oifname { \"lo\", \""
                               + tunLinkName + "\" } accept\n" + passingRule(passing, IpFamily::V4)
                               + passingRule(passing, IpFamily::V6)
                               + "    icmpv6 type { nd-router-solicit, nd-neighbor-solicit, nd-neighbor-advert } accept\n"
                                 "    drop\n"
                                 "  }\n"
                                 "}\n";
    return m_nft.run("hold traffic while switching", script);
}

PolicyResult NftSwitchGuard::lower()
{
    // Succeeds without a raised guard too, since the drop lines declare the table before deleting
    // it.
    return m_nft.run("release the traffic held while switching", m_nft.dropTableLines());
}

std::unique_ptr<SwitchGuard> createSystemSwitchGuard()
{
    return std::make_unique<NftSwitchGuard>();
}

}  // namespace marvu
