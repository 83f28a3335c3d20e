#pragma once

#include "platform/dns_config.h"
#include "windows/ip_helper.h"

namespace marvu {

// The per-interface DNS settings of SetInterfaceDnsSettings, laid out as that call reads them (version 1).
struct InterfaceDnsSettings {
    static constexpr ULONG kVersion1 = 1;
    static constexpr ULONG64 kIpv6 = 0x1;        // the settings are the interface's IPv6 ones
    static constexpr ULONG64 kNameServer = 0x2;  // NameServer is set

    ULONG version = kVersion1;
    ULONG64 flags = 0;
    PWSTR domain = nullptr;
    PWSTR nameServer = nullptr;  // comma-separated; empty hands the servers back to DHCP
    PWSTR searchList = nullptr;
    ULONG registrationEnabled = 0;
    ULONG registerAdapterName = 0;
    ULONG enableLlmnr = 0;
    ULONG queryAdapterName = 0;
    PWSTR profileNameServer = nullptr;
};

// DnsConfig through SetInterfaceDnsSettings (Windows 10 and later), looked up at run time so the program
// still starts where the call is missing.
class WindowsDnsConfig final : public DnsConfig {
public:
    using SetInterfaceDnsSettingsCall = DWORD(WINAPI *)(GUID, const InterfaceDnsSettings *);

    struct Calls {
        decltype(&::ConvertInterfaceAliasToLuid) convertInterfaceAliasToLuid;
        decltype(&::ConvertInterfaceLuidToGuid) convertInterfaceLuidToGuid;
        SetInterfaceDnsSettingsCall setInterfaceDnsSettings;  // null where the system lacks it

        static Calls system();
    };

    WindowsDnsConfig();
    explicit WindowsDnsConfig(Calls calls);

    PolicyResult setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers) override;
    // Hands both families' servers back to DHCP.
    PolicyResult revertLinkDns(const std::string &linkName) override;

private:
    PolicyResult apply(const std::string &operation, const std::string &linkName, const std::wstring &ipv4Servers,
                       const std::optional<std::wstring> &ipv6Servers);

    Calls m_calls;
};

}  // namespace marvu
