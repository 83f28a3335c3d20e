/*
 * Sets and reverts a link's DNS through resolvectl commands. Both public operations first ask
 * unavailable(), then go through run(), which turns the tool's outcome into a PolicyResult.
 */
#include "linux/resolvectl_dns_config.h"

#include <unistd.h>

namespace marvu {

ResolvectlDnsConfig::ResolvectlDnsConfig() : ResolvectlDnsConfig(Paths{}) {}

ResolvectlDnsConfig::ResolvectlDnsConfig(Paths paths, std::chrono::milliseconds timeout)
    : m_tool(std::move(paths.resolvectl), timeout), m_resolvedRuntime(std::move(paths.resolvedRuntime))
{
}

std::optional<PolicyResult> ResolvectlDnsConfig::unavailable() const
{
    if (!m_tool.isPresent())
        return PolicyResult::notAvailable("DNS: no resolver manager (" + m_tool.path() + " not found)");
    // The tool can be installed while the service is stopped, so both are checked, on each call.
    if (access(m_resolvedRuntime.c_str(), F_OK) != 0)
        return PolicyResult::notAvailable("DNS: no resolver manager (systemd-resolved is not running)");
    return std::nullopt;
}

PolicyResult ResolvectlDnsConfig::run(const std::vector<std::string> &arguments) const
{
    const SystemTool::Outcome outcome = m_tool.run(arguments);
    if (outcome.succeeded())
        return PolicyResult::done();
    // Needs at least two arguments; the message then names the subcommand and link, as in
    // "resolvectl dns tun0".
    return PolicyResult::failed(outcome.describeFailure("resolvectl " + arguments.front() + " " + arguments.at(1)));
}

PolicyResult ResolvectlDnsConfig::setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers)
{
    if (auto result = unavailable())
        return *result;
    std::vector<std::string> arguments{"dns", linkName};
    for (const IpAddress &server : servers)
        arguments.push_back(server.toString());
    const PolicyResult servesLink = run(arguments);
    if (!servesLink.ok())
        return servesLink;
    return run({"domain", linkName, "~."});
}

PolicyResult ResolvectlDnsConfig::revertLinkDns(const std::string &linkName)
{
    if (auto result = unavailable())
        return *result;
    // Revert resets the link's servers and its routing domain together.
    return run({"revert", linkName});
}

}  // namespace marvu
