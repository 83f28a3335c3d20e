#include "linux/nft_ipv6_leak_guard.h"

#include <net/if.h>

#include <algorithm>

namespace marvu {

namespace {

// Interface names go into the nft script, so only the characters interface names normally use are let in.
bool isPlainInterfaceName(const std::string &name)
{
    return !name.empty() && name.size() < IFNAMSIZ && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == '.';
    });
}

// Declaring the table first makes the delete valid whether or not the table exists.
std::string dropTableLines()
{
    const std::string table = std::string("inet ") + NftIpv6LeakGuard::kTableName;
    return "table " + table + "\ndelete table " + table + "\n";
}

}  // namespace

NftIpv6LeakGuard::NftIpv6LeakGuard(std::string nftPath, std::chrono::milliseconds timeout)
    : m_tool(std::move(nftPath), timeout)
{
}

PolicyResult NftIpv6LeakGuard::runScript(const std::string &operation, const std::string &script) const
{
    if (!m_tool.isPresent())
        return PolicyResult::notAvailable(operation + ": no firewall tool (" + m_tool.path() + " not found)");
    const SystemTool::Outcome outcome = m_tool.run({"-f", "-"}, script);
    if (outcome.succeeded())
        return PolicyResult::done();
    return PolicyResult::failed(outcome.describeFailure(operation));
}

PolicyResult NftIpv6LeakGuard::enable(const std::string &tunLinkName)
{
    if (!isPlainInterfaceName(tunLinkName))
        return PolicyResult::failed("enable IPv6 leak guard: invalid interface name");
    // One transaction replaces any earlier guard, so exactly one exists afterwards.
    const std::string script = dropTableLines() + "table inet " + kTableName
                               + " {\n"
                                 "  chain output {\n"
                                 "    type filter hook output priority 0; policy accept;\n"
                                 "    oifname \""
                               + tunLinkName
                               + "\" accept\n"
                                 "    ip6 daddr 2000::/3 drop\n"
                                 "  }\n"
                                 "}\n";
    return runScript("enable IPv6 leak guard", script);
}

PolicyResult NftIpv6LeakGuard::disable()
{
    return runScript("disable IPv6 leak guard", dropTableLines());
}

bool NftIpv6LeakGuard::isEnabled()
{
    return m_tool.run({"list", "table", "inet", kTableName}).succeeded();
}

std::unique_ptr<Ipv6LeakGuard> createSystemIpv6LeakGuard()
{
    return std::make_unique<NftIpv6LeakGuard>();
}

}  // namespace marvu
