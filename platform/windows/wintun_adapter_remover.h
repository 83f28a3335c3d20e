#pragma once

#include <windows.h>
#include <setupapi.h>

namespace marvu {

// Removes the Wintun adapters tun2socks created and an earlier run that ended abruptly left behind:
// present network adapters whose instance id begins "SWD\Wintun\" (any case) and whose device
// description contains "tun2socks". Other Wintun adapters and other adapters stay.
class WintunAdapterRemover {
public:
    // The SetupAPI functions used, so tests can stand in for the device list.
    struct Calls {
        decltype(&::SetupDiGetClassDevsW) getClassDevs;
        decltype(&::SetupDiEnumDeviceInfo) enumDeviceInfo;
        decltype(&::SetupDiGetDeviceInstanceIdW) getDeviceInstanceId;
        decltype(&::SetupDiGetDeviceRegistryPropertyW) getDeviceRegistryProperty;
        decltype(&::SetupDiSetClassInstallParamsW) setClassInstallParams;
        decltype(&::SetupDiCallClassInstaller) callClassInstaller;
        decltype(&::SetupDiDestroyDeviceInfoList) destroyDeviceInfoList;

        static Calls system();
    };

    WintunAdapterRemover();
    explicit WintunAdapterRemover(Calls calls);

    // How many adapters were removed; 0 also when the device list cannot be read.
    int removeStale() const;

private:
    bool isStale(HDEVINFO devices, SP_DEVINFO_DATA &device) const;

    Calls m_calls;
};

}  // namespace marvu
