#pragma once

#include "platform/network_config.h"
#include "windows/ip_helper.h"
#include "windows/wintun_adapter_remover.h"

namespace marvu {

// NetworkConfig over IP Helper. Rows and links are named by interface index to the shared code; each
// call that writes converts the index to the interface's LUID, which is what the rows carry.
class WindowsNetworkConfig final : public NetworkConfig {
public:
    // The IP Helper functions used, so tests can stand in for the calls they must not make for real.
    struct Calls {
        decltype(&::GetIpForwardTable2) getIpForwardTable2;
        decltype(&::GetUnicastIpAddressTable) getUnicastIpAddressTable;
        decltype(&::FreeMibTable) freeMibTable;
        decltype(&::InitializeIpForwardEntry) initializeIpForwardEntry;
        decltype(&::CreateIpForwardEntry2) createIpForwardEntry2;
        decltype(&::DeleteIpForwardEntry2) deleteIpForwardEntry2;
        decltype(&::InitializeUnicastIpAddressEntry) initializeUnicastIpAddressEntry;
        decltype(&::CreateUnicastIpAddressEntry) createUnicastIpAddressEntry;
        decltype(&::DeleteUnicastIpAddressEntry) deleteUnicastIpAddressEntry;
        decltype(&::ConvertInterfaceAliasToLuid) convertInterfaceAliasToLuid;
        decltype(&::ConvertInterfaceIndexToLuid) convertInterfaceIndexToLuid;
        decltype(&::GetIfEntry2) getIfEntry2;

        static Calls system();
    };

    WindowsNetworkConfig();
    WindowsNetworkConfig(Calls calls, WintunAdapterRemover adapters);

    std::optional<int> linkIndex(const std::string &name) override;
    bool isLinkUp(int interfaceIndex) override;
    NetStatus setLinkUp(int interfaceIndex) override;
    NetStatus addAddress(int interfaceIndex, const IpAddress &address, int prefixLength) override;
    NetStatus deleteAddress(int interfaceIndex, const IpAddress &address, int prefixLength) override;
    bool hasUsableAddress(int interfaceIndex, const IpAddress &address) override;
    NetResult<std::vector<RouteRow>> listRoutes(IpFamily family) override;
    NetStatus addRoute(const RouteRow &row) override;
    NetStatus deleteRoute(const RouteRow &row) override;
    // Removes the stale Wintun adapters of tun2socks (the name is the alias tun2socks gives its adapter,
    // which the device itself does not record).
    NetResult<bool> removeStaleTunLink(const std::string &name) override;

private:
    NetStatus changeAddress(decltype(&::CreateUnicastIpAddressEntry) call, const std::string &operation,
                            int interfaceIndex, const IpAddress &address, int prefixLength);
    NetStatus changeRoute(decltype(&::CreateIpForwardEntry2) call, const std::string &operation, const RouteRow &row);

    Calls m_calls;
    WintunAdapterRemover m_adapters;
};

}  // namespace marvu
