#pragma once

#include "platform/ipv6_leak_guard.h"

#include <windows.h>
#include <fwpmu.h>

namespace marvu {

// Ipv6LeakGuard as one persistent filter of the filtering platform, known by a fixed key of ours: it
// blocks outbound connections to 2000::/3. Enabling deletes and adds it in one transaction, so at most
// one exists; it stays in place, across restarts too, until disable() deletes it.
class WfpIpv6LeakGuard final : public Ipv6LeakGuard {
public:
    static constexpr const wchar_t *kRuleName = L"Vantoril-IPv6-Leak-Guard";
    static const GUID kFilterKey;

    // The filtering platform's functions used, so tests can stand in for a platform wine does not have.
    struct Calls {
        decltype(&::FwpmEngineOpen0) engineOpen;
        decltype(&::FwpmEngineClose0) engineClose;
        decltype(&::FwpmTransactionBegin0) transactionBegin;
        decltype(&::FwpmTransactionCommit0) transactionCommit;
        decltype(&::FwpmTransactionAbort0) transactionAbort;
        decltype(&::FwpmFilterAdd0) filterAdd;
        decltype(&::FwpmFilterDeleteByKey0) filterDeleteByKey;
        decltype(&::FwpmFilterGetByKey0) filterGetByKey;
        decltype(&::FwpmFreeMemory0) freeMemory;

        static Calls system();
    };

    WfpIpv6LeakGuard();
    explicit WfpIpv6LeakGuard(Calls calls);

    // The filter holds on every interface: the guard is only on while IPv6 is not carried into the
    // tunnel, so nothing of global IPv6 could pass through the adapter either.
    PolicyResult enable(const std::string &tunLinkName) override;
    PolicyResult disable() override;
    bool isEnabled() override;

private:
    // Runs change in one transaction of a fresh engine session; the first failing call's error names it.
    template <typename Change>
    PolicyResult inTransaction(const std::string &operation, Change change);

    Calls m_calls;
};

}  // namespace marvu
