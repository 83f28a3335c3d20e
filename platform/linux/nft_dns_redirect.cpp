#include "linux/nft_dns_redirect.h"

#include <net/if.h>

#include <algorithm>

namespace marvu {
namespace {

bool isPlainInterfaceName(const std::string &name)
{
    return !name.empty() && name.size() < IFNAMSIZ && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == '.';
    });
}

std::string dropTableLines()
{
    const std::string table = std::string("inet ") + NftDnsRedirect::kTableName;
    return "table " + table + "\ndelete table " + table + "\n";
}

}  // namespace

NftDnsRedirect::NftDnsRedirect(std::string nftPath, std::chrono::milliseconds timeout)
    : m_tool(std::move(nftPath), timeout)
{
}

PolicyResult NftDnsRedirect::runScript(const std::string &operation, const std::string &script) const
{
    if (!m_tool.isPresent())
        return PolicyResult::notAvailable(operation + ": no firewall tool (" + m_tool.path() + " not found)");
    const SystemTool::Outcome outcome = m_tool.run({"-f", "-"}, script);
    if (outcome.succeeded())
        return PolicyResult::done();
    return PolicyResult::failed(outcome.describeFailure(operation));
}

PolicyResult NftDnsRedirect::setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers)
{
    const std::string operation = "redirect DNS into " + linkName;
    if (!isPlainInterfaceName(linkName))
        return PolicyResult::failed(operation + ": invalid interface name");
    const auto server = std::find_if(servers.begin(), servers.end(),
                                     [](const IpAddress &address) { return address.family() == IpFamily::V4; });
    if (server == servers.end())
        return PolicyResult::failed(operation + ": no IPv4 server");
    // The redirected query is routed again after the address change, so it leaves by the tunnel and
    // the filter below lets it pass. One transaction replaces any earlier table.
    const std::string stay = "    oifname { \"lo\", \"" + linkName + "\" } accept\n";
    const std::string script = dropTableLines() + "table inet " + kTableName + " {\n"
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
    return runScript(operation, script);
}

PolicyResult NftDnsRedirect::revertLinkDns(const std::string &linkName)
{
    return runScript("stop redirecting DNS into " + linkName, dropTableLines());
}

PolicyResult NftDnsRedirect::removeLeftovers()
{
    return runScript("remove a DNS redirect left behind", dropTableLines());
}

}  // namespace marvu
