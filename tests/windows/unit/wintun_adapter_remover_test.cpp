#include "windows/wintun_adapter_remover.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using marvu::WintunAdapterRemover;

namespace {

struct Device {
    std::wstring instanceId;  // empty: the id cannot be read
    std::wstring description;
};

// The stand-in device list: devices by index, and what was done to them.
struct StandIn {
    std::vector<Device> devices;
    bool listAvailable = true;
    bool removalSucceeds = true;
    std::vector<DWORD> removed;
    std::vector<SP_REMOVEDEVICE_PARAMS> parameters;
    const GUID *requestedClass = nullptr;
    DWORD requestedFlags = 0;
    bool destroyed = false;
};
// The lambdas below capture nothing, so they share their state with the tests through this object.
StandIn standIn;

// An arbitrary value that is compared but never dereferenced; it just has to differ from
// INVALID_HANDLE_VALUE.
const HDEVINFO kDeviceList = reinterpret_cast<HDEVINFO>(0x1234);

WintunAdapterRemover::Calls standInCalls()
{
    WintunAdapterRemover::Calls calls{};
    calls.getClassDevs = [](const GUID *deviceClass, PCWSTR, HWND, DWORD flags) -> HDEVINFO {
        standIn.requestedClass = deviceClass;
        standIn.requestedFlags = flags;
        return standIn.listAvailable ? kDeviceList : INVALID_HANDLE_VALUE;
    };
    calls.enumDeviceInfo = [](HDEVINFO, DWORD index, PSP_DEVINFO_DATA device) -> WINBOOL {
        // FALSE past the last device is what ends the caller's enumeration.
        if (index >= standIn.devices.size())
            return FALSE;
        // DevInst carries the index on to the later calls, which use it to look up the device.
        device->DevInst = index;
        return TRUE;
    };
    calls.getDeviceInstanceId = [](HDEVINFO, PSP_DEVINFO_DATA device, PWSTR id, DWORD size, PDWORD) -> WINBOOL {
        const std::wstring &text = standIn.devices.at(device->DevInst).instanceId;
        // The size counts characters here, including the terminating null, and an empty id acts as
        // a read failure.
        if (text.empty() || text.size() + 1 > size)
            return FALSE;
        std::wmemcpy(id, text.c_str(), text.size() + 1);
        return TRUE;
    };
    calls.getDeviceRegistryProperty = [](HDEVINFO, PSP_DEVINFO_DATA device, DWORD property, PDWORD, PBYTE buffer,
                                         DWORD size, PDWORD) -> WINBOOL {
        const std::wstring &text = standIn.devices.at(device->DevInst).description;
        // This size is in bytes, unlike the one for the id: "tun2socks" needs (9 + 1) * 2 = 20
        // with the two-byte wchar_t of Windows.
        const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
        if (property != SPDRP_DEVICEDESC || bytes > size)
            return FALSE;
        std::memcpy(buffer, text.c_str(), bytes);
        return TRUE;
    };
    calls.setClassInstallParams = [](HDEVINFO, PSP_DEVINFO_DATA, PSP_CLASSINSTALL_HEADER header, DWORD size) -> WINBOOL {
        EXPECT_EQ(size, sizeof(SP_REMOVEDEVICE_PARAMS));
        // The header is the first member of the removal parameters, so its address is also theirs.
        // They are copied because the caller's structure may be gone when the test looks.
        standIn.parameters.push_back(*reinterpret_cast<SP_REMOVEDEVICE_PARAMS *>(header));
        return TRUE;
    };
    calls.callClassInstaller = [](DI_FUNCTION function, HDEVINFO, PSP_DEVINFO_DATA device) -> WINBOOL {
        EXPECT_EQ(function, static_cast<DI_FUNCTION>(DIF_REMOVE));
        // Recorded before the result is known, so a failed attempt shows up as well.
        standIn.removed.push_back(device->DevInst);
        return standIn.removalSucceeds;
    };
    calls.destroyDeviceInfoList = [](HDEVINFO list) -> WINBOOL {
        EXPECT_EQ(list, kDeviceList);
        standIn.destroyed = true;
        return TRUE;
    };
    return calls;
}

class WintunAdapters : public ::testing::Test {
protected:
    void SetUp() override { standIn = StandIn{}; }

    WintunAdapterRemover remover{standInCalls()};
};

}  // namespace

TEST_F(WintunAdapters, RemovesOnlyWintunAdaptersOfTun2socks)
{
    standIn.devices = {
        {L"SWD\\Wintun\\{A1}", L"marvu tun2socks Tunnel"},
        {L"SWD\\Wintun\\{B2}", L"WireGuard Tunnel"},
        {L"PCI\\VEN_8086&DEV_15BC\\3", L"Ethernet tun2socks"},
        {L"swd\\WINTUN\\{C3}", L"tun2socks"},
        {L"SWD\\Wintun\\{D4}", L"Tun2socks"},
        {L"SWD\\Wintun", L"tun2socks"},
        {L"", L"tun2socks"},
        {L"SWD\\WintunX\\{E5}", L"tun2socks"},
    };
    EXPECT_EQ(remover.removeStale(), 2);
    EXPECT_EQ(standIn.removed, (std::vector<DWORD>{0, 3}));
    ASSERT_EQ(standIn.parameters.size(), 2u);
    for (const SP_REMOVEDEVICE_PARAMS &parameters : standIn.parameters) {
        EXPECT_EQ(parameters.ClassInstallHeader.cbSize, sizeof(SP_CLASSINSTALL_HEADER));
        EXPECT_EQ(parameters.ClassInstallHeader.InstallFunction, static_cast<DI_FUNCTION>(DIF_REMOVE));
        EXPECT_EQ(parameters.Scope, static_cast<DWORD>(DI_REMOVEDEVICE_GLOBAL));
        EXPECT_EQ(parameters.HwProfile, 0u);
    }
    const GUID networkAdapters{0x4d36e972, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
    ASSERT_NE(standIn.requestedClass, nullptr);
    EXPECT_TRUE(::IsEqualGUID(*standIn.requestedClass, networkAdapters));
    EXPECT_EQ(standIn.requestedFlags, static_cast<DWORD>(DIGCF_PRESENT));
    EXPECT_TRUE(standIn.destroyed);
}

TEST_F(WintunAdapters, CountsOnlyRemovalsThatSucceeded)
{
    standIn.devices = {{L"SWD\\Wintun\\{A1}", L"tun2socks"}};
    standIn.removalSucceeds = false;
    EXPECT_EQ(remover.removeStale(), 0);
    // The removal was attempted once, although it was not counted.
    EXPECT_EQ(standIn.removed.size(), 1u);

    // The reset also makes removals succeed again, so the zero below can come only from the
    // missing list.
    standIn = StandIn{};
    standIn.listAvailable = false;
    EXPECT_EQ(remover.removeStale(), 0);
    // A list that was never obtained must not be destroyed.
    EXPECT_FALSE(standIn.destroyed);
}
