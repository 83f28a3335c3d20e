/*
 * Blocks outbound global IPv6 with one filter in the Windows Filtering Platform. Enabling and
 * disabling both run through inTransaction, which opens an engine session, applies the given
 * change and commits or aborts it before closing the session. The object holds no state about the
 * filter: enable, disable and isEnabled find it by kFilterKey, so another instance or a later run
 * sees and removes the same one.
 */
#include "windows/wfp_ipv6_leak_guard.h"

#include "windows/win32_error.h"

namespace marvu {

namespace {

// The platform's own identifiers: the layer that authorises outbound connections over IPv6, and the
// condition on the remote address.
constexpr GUID kAleAuthConnectV6Layer{0x4a72393b, 0x319f, 0x44bc, {0x84, 0xc3, 0xba, 0x54, 0xdc, 0xb3, 0xb6, 0xb4}};
constexpr GUID kRemoteAddressCondition{0xb235ae9a, 0x1d64, 0x49b8, {0xa4, 0x4c, 0x5f, 0xf3, 0xd9, 0x09, 0x50, 0x45}};

// Without this flag the filter would be lost when the filtering engine stops, and so at a restart.
constexpr UINT32 kFilterPersistent = 0x1;
const DWORD kFilterNotFound = static_cast<DWORD>(FWP_E_FILTER_NOT_FOUND);

// No filtering platform to talk to (wine), or its service is not running.
bool platformMissing(DWORD error)
{
    return error == RPC_S_CANNOT_SUPPORT || error == EPT_S_NOT_REGISTERED;
}

}  // namespace

// Must stay as it is: a filter already installed under another key would no longer be found,
// replaced or deleted.
const GUID WfpIpv6LeakGuard::kFilterKey{0x23f78657, 0x200d, 0x4550, {0x84, 0xf8, 0x09, 0x2a, 0xd1, 0xd4, 0xc7, 0x13}};

WfpIpv6LeakGuard::Calls WfpIpv6LeakGuard::Calls::system()
{
    return {&::FwpmEngineOpen0,
            &::FwpmEngineClose0,
            &::FwpmTransactionBegin0,
            &::FwpmTransactionCommit0,
            &::FwpmTransactionAbort0,
            &::FwpmFilterAdd0,
            &::FwpmFilterDeleteByKey0,
            &::FwpmFilterGetByKey0,
            &::FwpmFreeMemory0};
}

WfpIpv6LeakGuard::WfpIpv6LeakGuard() : WfpIpv6LeakGuard(Calls::system()) {}

WfpIpv6LeakGuard::WfpIpv6LeakGuard(Calls calls) : m_calls(calls) {}

template <typename Change>
PolicyResult WfpIpv6LeakGuard::inTransaction(const std::string &operation, Change change)
{
    HANDLE engine = nullptr;
    if (const DWORD error = m_calls.engineOpen(nullptr, RPC_C_AUTHN_WINNT, nullptr, nullptr, &engine);
        error != ERROR_SUCCESS) {
        const std::string message = win32ErrorMessage(operation + ": open the filtering platform", error);
        return platformMissing(error) ? PolicyResult::notAvailable(message) : PolicyResult::failed(message);
    }
    DWORD error = m_calls.transactionBegin(engine, 0);
    // Names the step in progress; change overwrites it through the reference, so the message below
    // tells which call failed.
    std::string failedStep = "begin a transaction";
    if (error == ERROR_SUCCESS) {
        error = change(engine, failedStep);
        if (error == ERROR_SUCCESS) {
            error = m_calls.transactionCommit(engine);
            failedStep = "commit";
        } else {
            // A failed change leaves the platform as it was: when adding fails, the filter deleted
            // just before is back.
            m_calls.transactionAbort(engine);
        }
    }
    m_calls.engineClose(engine);
    if (error != ERROR_SUCCESS)
        return PolicyResult::failed(win32ErrorMessage(operation + ": " + failedStep, error));
    return PolicyResult::done();
}

PolicyResult WfpIpv6LeakGuard::enable(const std::string &)
{
    return inTransaction("enable IPv6 leak guard", [this](HANDLE engine, std::string &failedStep) -> DWORD {
        failedStep = "delete the earlier filter";
        // Adding a key that exists is an error, so the old filter goes first; finding none is
        // normal on a first run.
        if (const DWORD error = m_calls.filterDeleteByKey(engine, &kFilterKey);
            error != ERROR_SUCCESS && error != kFilterNotFound)
            return error;

        FWP_V6_ADDR_AND_MASK globalUnicast{};
        // 0x20 is 001 00000 in binary and only the first 3 bits count, so first bytes 0x20 to 0x3f
        // match; fe80:: and fc00:: do not.
        globalUnicast.addr[0] = 0x20;
        globalUnicast.prefixLength = 3;
        FWPM_FILTER_CONDITION0 condition{};
        condition.fieldKey = kRemoteAddressCondition;
        condition.matchType = FWP_MATCH_EQUAL;
        condition.conditionValue.type = FWP_V6_ADDR_MASK;
        condition.conditionValue.v6AddrMask = &globalUnicast;

        // displayData.name points to non-const text, hence a copy that lives until filterAdd
        // returns.
        std::wstring name = kRuleName;
        FWPM_FILTER0 filter{};
        filter.filterKey = kFilterKey;
        filter.displayData.name = name.data();
        filter.flags = kFilterPersistent;
        filter.layerKey = kAleAuthConnectV6Layer;
        filter.weight.type = FWP_EMPTY;
        filter.numFilterConditions = 1;
        filter.filterCondition = &condition;
        filter.action.type = FWP_ACTION_BLOCK;
        failedStep = "add the filter";
        return m_calls.filterAdd(engine, &filter, nullptr, nullptr);
    });
}

PolicyResult WfpIpv6LeakGuard::disable()
{
    return inTransaction("disable IPv6 leak guard", [this](HANDLE engine, std::string &failedStep) -> DWORD {
        failedStep = "delete the filter";
        const DWORD error = m_calls.filterDeleteByKey(engine, &kFilterKey);
        // A filter that is already gone is the wanted result, so disabling twice succeeds.
        return error == kFilterNotFound ? ERROR_SUCCESS : error;
    });
}

// Any failure, including an engine that cannot be opened, reads as not enabled.
bool WfpIpv6LeakGuard::isEnabled()
{
    HANDLE engine = nullptr;
    if (m_calls.engineOpen(nullptr, RPC_C_AUTHN_WINNT, nullptr, nullptr, &engine) != ERROR_SUCCESS)
        return false;
    FWPM_FILTER0 *filter = nullptr;
    const bool present = m_calls.filterGetByKey(engine, &kFilterKey, &filter) == ERROR_SUCCESS;
    if (filter)
        m_calls.freeMemory(reinterpret_cast<void **>(&filter));
    m_calls.engineClose(engine);
    return present;
}

std::unique_ptr<Ipv6LeakGuard> createSystemIpv6LeakGuard()
{
    return std::make_unique<WfpIpv6LeakGuard>();
}

}  // namespace marvu
