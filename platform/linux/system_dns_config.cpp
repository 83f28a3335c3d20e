/*
 * Sets a link's DNS servers through the resolver manager and turns to the nftables redirect only
 * when the manager answers NotAvailable; any other answer, a failure included, is final. Which of
 * the two took effect is not recorded, so a revert goes to both.
 */
#include "linux/system_dns_config.h"

namespace marvu {

SystemDnsConfig::SystemDnsConfig(std::unique_ptr<ResolvectlDnsConfig> resolverManager,
                                 std::unique_ptr<NftDnsRedirect> redirect)
    : m_resolverManager(std::move(resolverManager)), m_redirect(std::move(redirect))
{
}

PolicyResult SystemDnsConfig::setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers)
{
    const PolicyResult managed = m_resolverManager->setLinkDns(linkName, servers);
    if (managed.status() != PolicyResult::Status::NotAvailable)
        return managed;
    const PolicyResult redirected = m_redirect->setLinkDns(linkName, servers);
    // Both reasons are kept, so the caller can see why neither means would do.
    if (redirected.status() == PolicyResult::Status::NotAvailable)
        return PolicyResult::notAvailable(managed.message() + "; " + redirected.message());
    return redirected;
}

PolicyResult SystemDnsConfig::revertLinkDns(const std::string &linkName)
{
    // Both: the resolver manager may have come or gone while the tunnel was up.
    const PolicyResult redirect = m_redirect->revertLinkDns(linkName);
    const PolicyResult managed = m_resolverManager->revertLinkDns(linkName);
    if (managed.status() == PolicyResult::Status::Failed)
        return managed;
    // The manager's own failure has gone first. If it is merely NotAvailable, the redirect's
    // result speaks for the revert, be it success or failure.
    if (redirect.status() == PolicyResult::Status::Failed || !managed.ok())
        return redirect;
    return managed;
}

PolicyResult SystemDnsConfig::removeLeftovers()
{
    return m_redirect->removeLeftovers();
}

std::unique_ptr<DnsConfig> createSystemDnsConfig()
{
    return std::make_unique<SystemDnsConfig>(std::make_unique<ResolvectlDnsConfig>(), std::make_unique<NftDnsRedirect>());
}

}  // namespace marvu
