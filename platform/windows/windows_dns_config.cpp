/*
 * Sets or clears the DNS servers of one interface. Both public operations reduce to apply, which
 * turns the link's name into a LUID and then a GUID and writes the IPv4 servers, followed by the
 * IPv6 ones if given. The writes are separate calls, so a failure of the second leaves the first
 * in force.
 */
#include "windows/windows_dns_config.h"

#include "windows/wide_text.h"
#include "windows/win32_error.h"

namespace marvu {

namespace {

// Joins the servers of one family with commas, in their given order; empty when there is none of
// that family.
std::wstring serverList(const std::vector<IpAddress> &servers, IpFamily family)
{
    std::wstring list;
    for (const IpAddress &server : servers) {
        if (server.family() != family)
            continue;
        if (!list.empty())
            list += L',';
        list += Utf8ToWide(server.toString());
    }
    return list;
}

}  // namespace

WindowsDnsConfig::Calls WindowsDnsConfig::Calls::system()
{
    // Finds the library only if it is already loaded; either lookup failing leaves a null pointer,
    // which apply reports as not available.
    const HMODULE ipHelper = ::GetModuleHandleW(L"iphlpapi.dll");
    const FARPROC setSettings = ipHelper ? ::GetProcAddress(ipHelper, "SetInterfaceDnsSettings") : nullptr;
    return {&::ConvertInterfaceAliasToLuid, &::ConvertInterfaceLuidToGuid,
            reinterpret_cast<SetInterfaceDnsSettingsCall>(reinterpret_cast<void *>(setSettings))};
}

WindowsDnsConfig::WindowsDnsConfig() : WindowsDnsConfig(Calls::system()) {}

WindowsDnsConfig::WindowsDnsConfig(Calls calls) : m_calls(calls) {}

PolicyResult WindowsDnsConfig::apply(const std::string &operation, const std::string &linkName,
                                     const std::wstring &ipv4Servers, const std::optional<std::wstring> &ipv6Servers)
{
    const std::string described = operation + " " + linkName;
    if (!m_calls.setInterfaceDnsSettings)
        return PolicyResult::notAvailable(described + ": this Windows has no SetInterfaceDnsSettings");
    NET_LUID luid{};
    if (const DWORD error = m_calls.convertInterfaceAliasToLuid(Utf8ToWide(linkName).c_str(), &luid); error != NO_ERROR)
        return PolicyResult::failed(win32ErrorMessage(described, error));
    GUID interfaceGuid{};
    if (const DWORD error = m_calls.convertInterfaceLuidToGuid(&luid, &interfaceGuid); error != NO_ERROR)
        return PolicyResult::failed(win32ErrorMessage(described, error));

    // nameServer points to non-const text, so a local copy backs it during the call.
    std::wstring v4 = ipv4Servers;
    InterfaceDnsSettings settings;
    settings.flags = InterfaceDnsSettings::kNameServer;
    settings.nameServer = v4.data();
    if (const DWORD error = m_calls.setInterfaceDnsSettings(interfaceGuid, &settings); error != NO_ERROR)
        return PolicyResult::failed(win32ErrorMessage(described, error));
    // No value leaves the IPv6 servers untouched, while an empty string resets them.
    if (!ipv6Servers)
        return PolicyResult::done();
    std::wstring v6 = *ipv6Servers;
    settings.flags = InterfaceDnsSettings::kNameServer | InterfaceDnsSettings::kIpv6;
    settings.nameServer = v6.data();
    if (const DWORD error = m_calls.setInterfaceDnsSettings(interfaceGuid, &settings); error != NO_ERROR)
        return PolicyResult::failed(win32ErrorMessage(described + " (IPv6)", error));
    return PolicyResult::done();
}

PolicyResult WindowsDnsConfig::setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers)
{
    std::optional<std::wstring> ipv6Servers;
    // With IPv4 servers only, IPv6 is not written; with IPv6 servers only, the IPv4 list is empty
    // and goes back to DHCP.
    if (std::wstring v6 = serverList(servers, IpFamily::V6); !v6.empty())
        ipv6Servers = std::move(v6);
    return apply("set DNS servers of", linkName, serverList(servers, IpFamily::V4), ipv6Servers);
}

PolicyResult WindowsDnsConfig::revertLinkDns(const std::string &linkName)
{
    // An empty std::wstring, not std::nullopt, so that the IPv6 write happens too.
    return apply("hand DNS back to DHCP on", linkName, L"", std::wstring());
}

std::unique_ptr<DnsConfig> createSystemDnsConfig()
{
    return std::make_unique<WindowsDnsConfig>();
}

}  // namespace marvu
