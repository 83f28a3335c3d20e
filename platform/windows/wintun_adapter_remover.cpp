/*
 * Walks the present network adapters through SetupAPI and has the class installer remove the
 * leftovers. removeStale() takes the device list, lets isStale() judge each entry and destroys the
 * list at the end. Every system call goes through the table of functions given at construction,
 * which Calls::system() fills with the real ones. An adapter whose id or description cannot be
 * read is kept.
 */
#include "windows/wintun_adapter_remover.h"

#include <cwchar>
#include <string_view>

namespace marvu {

namespace {

// The system's class of network adapters.
constexpr GUID kNetworkAdapterClass{0x4d36e972, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

constexpr std::wstring_view kWintunInstancePrefix = L"SWD\\Wintun\\";
constexpr std::wstring_view kTun2socksMark = L"tun2socks";

constexpr DWORD kInstanceIdCharacters = 200;
constexpr DWORD kDescriptionBytes = 512;

}  // namespace

WintunAdapterRemover::Calls WintunAdapterRemover::Calls::system()
{
    return {&::SetupDiGetClassDevsW,
            &::SetupDiEnumDeviceInfo,
            &::SetupDiGetDeviceInstanceIdW,
            &::SetupDiGetDeviceRegistryPropertyW,
            &::SetupDiSetClassInstallParamsW,
            &::SetupDiCallClassInstaller,
            &::SetupDiDestroyDeviceInfoList};
}

WintunAdapterRemover::WintunAdapterRemover() : WintunAdapterRemover(Calls::system()) {}

WintunAdapterRemover::WintunAdapterRemover(Calls calls) : m_calls(calls) {}

bool WintunAdapterRemover::isStale(HDEVINFO devices, SP_DEVINFO_DATA &device) const
{
    wchar_t instanceId[kInstanceIdCharacters] = {};
    if (!m_calls.getDeviceInstanceId(devices, &device, instanceId, kInstanceIdCharacters, nullptr))
        return false;
    // The prefix has 11 characters, so swd\wintun\x matches and SWD\Wintun, with 10, is too short.
    if (std::wcslen(instanceId) < kWintunInstancePrefix.size()
        || ::_wcsnicmp(instanceId, kWintunInstancePrefix.data(), kWintunInstancePrefix.size()) != 0)
        return false;
    // One unit more than the buffer holds stays zero, so the text is terminated whatever was read.
    wchar_t description[kDescriptionBytes / sizeof(wchar_t) + 1] = {};
    // The size passed is in bytes: 512 bytes are 256 characters, while the array has 257.
    if (!m_calls.getDeviceRegistryProperty(devices, &device, SPDRP_DEVICEDESC, nullptr,
                                           reinterpret_cast<PBYTE>(description), kDescriptionBytes, nullptr))
        return false;
    // Unlike the instance id, the description is compared with regard to case.
    return std::wstring_view(description).find(kTun2socksMark) != std::wstring_view::npos;
}

int WintunAdapterRemover::removeStale() const
{
    const HDEVINFO devices = m_calls.getClassDevs(&kNetworkAdapterClass, nullptr, nullptr, DIGCF_PRESENT);
    // No list was made, so there is none to destroy.
    if (devices == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    SP_DEVINFO_DATA device{};
    // The enumeration fails unless the size is set first, and the loop would then end at once.
    device.cbSize = sizeof device;
    for (DWORD index = 0; m_calls.enumDeviceInfo(devices, index, &device); ++index) {
        if (!isStale(devices, device))
            continue;
        SP_REMOVEDEVICE_PARAMS parameters{};
        // This is the size of the header alone; the size of the whole structure goes to
        // setClassInstallParams below.
        parameters.ClassInstallHeader.cbSize = sizeof parameters.ClassInstallHeader;
        parameters.ClassInstallHeader.InstallFunction = DIF_REMOVE;
        parameters.Scope = DI_REMOVEDEVICE_GLOBAL;
        parameters.HwProfile = 0;
        // The parameters must be attached to the device before the installer runs, since it reads
        // them from there. A failure of either call leaves the adapter uncounted and the loop goes
        // on.
        if (m_calls.setClassInstallParams(devices, &device, &parameters.ClassInstallHeader, sizeof parameters)
            && m_calls.callClassInstaller(DIF_REMOVE, devices, &device))
            ++removed;
    }
    m_calls.destroyDeviceInfoList(devices);
    return removed;
}

}  // namespace marvu
