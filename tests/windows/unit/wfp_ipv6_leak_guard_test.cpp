/*
 * Exercises WfpIpv6LeakGuard against an in-memory filtering platform, so that no real filter is
 * touched. The guard receives a table of calls whose lambdas capture nothing and share one global
 * state, which is reset before each fixture test. Beginning a transaction copies the committed
 * filters to a pending set, adding and deleting change that set, and only a commit copies it back.
 * Tests then look at the committed filters, the order of the calls and the number of sessions left
 * open. A last test uses the real calls and runs only under Wine.
 */
#include "under_wine.h"

#include "windows/wfp_ipv6_leak_guard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace marvu;

namespace {

// The FWP_E_ constants are signed HRESULT values, while the calls answer with a DWORD; the cast
// lets both be compared and returned without a sign mismatch.
const DWORD kFilterNotFound = static_cast<DWORD>(FWP_E_FILTER_NOT_FOUND);
const DWORD kAlreadyExists = static_cast<DWORD>(FWP_E_ALREADY_EXISTS);
const HANDLE kEngine = reinterpret_cast<HANDLE>(0x51);

// A filter as the stand-in platform keeps it once added.
struct KeptFilter {
    std::wstring name;
    UINT32 flags;
    GUID layer;
    FWP_DATA_TYPE weightType;
    std::vector<FWPM_FILTER_CONDITION0> conditions;
    // Kept by value, because the copied condition holds just a pointer to the address, which
    // belongs to the caller of filterAdd.
    FWP_V6_ADDR_AND_MASK remote;
    FWP_ACTION_TYPE action;
};

// GUID has no operator< for std::map. Comparing its 16 bytes gives an arbitrary but consistent
// order, and the structure has no padding that could disturb it.
struct GuidOrder {
    bool operator()(const GUID &a, const GUID &b) const { return std::memcmp(&a, &b, sizeof a) < 0; }
};

// The stand-in platform: committed filters, the open transaction's view, and the calls in order.
struct StandIn {
    std::map<GUID, KeptFilter, GuidOrder> committed;
    std::map<GUID, KeptFilter, GuidOrder> pending;
    std::vector<std::string> calls;
    DWORD openAnswer = ERROR_SUCCESS;
    DWORD addAnswer = ERROR_SUCCESS;
    // Goes up on a successful open and down on each close, so 0 at the end means they were
    // balanced.
    int openSessions = 0;
};
StandIn standIn;

WfpIpv6LeakGuard::Calls standInCalls()
{
    WfpIpv6LeakGuard::Calls calls{};
    calls.engineOpen = [](const wchar_t *server, UINT32 authentication, SEC_WINNT_AUTH_IDENTITY_W *, const FWPM_SESSION0 *,
                          HANDLE *engine) -> DWORD {
        EXPECT_EQ(server, nullptr);
        EXPECT_EQ(authentication, static_cast<UINT32>(RPC_C_AUTHN_WINNT));
        standIn.calls.push_back("open");
        // A refused open is recorded but counts no session and leaves the caller's handle
        // untouched.
        if (standIn.openAnswer != ERROR_SUCCESS)
            return standIn.openAnswer;
        ++standIn.openSessions;
        *engine = kEngine;
        return ERROR_SUCCESS;
    };
    calls.engineClose = [](HANDLE engine) -> DWORD {
        EXPECT_EQ(engine, kEngine);
        standIn.calls.push_back("close");
        --standIn.openSessions;
        return ERROR_SUCCESS;
    };
    calls.transactionBegin = [](HANDLE, UINT32) -> DWORD {
        standIn.calls.push_back("begin");
        // Later changes go to this copy, so the committed filters stay as they were until the
        // commit.
        standIn.pending = standIn.committed;
        return ERROR_SUCCESS;
    };
    calls.transactionCommit = [](HANDLE) -> DWORD {
        standIn.calls.push_back("commit");
        standIn.committed = standIn.pending;
        return ERROR_SUCCESS;
    };
    // Nothing needs undoing: the committed set was not touched, and the next begin overwrites the
    // pending one.
    calls.transactionAbort = [](HANDLE) -> DWORD {
        standIn.calls.push_back("abort");
        return ERROR_SUCCESS;
    };
    calls.filterAdd = [](HANDLE, const FWPM_FILTER0 *filter, PSECURITY_DESCRIPTOR, UINT64 *) -> DWORD {
        standIn.calls.push_back("add");
        if (standIn.addAnswer != ERROR_SUCCESS)
            return standIn.addAnswer;
        // A key can be held once per transaction view. Enabling a second time therefore works only
        // if the old filter is deleted before the new one is added.
        if (standIn.pending.count(filter->filterKey))
            return kAlreadyExists;
        KeptFilter kept{filter->displayData.name ? filter->displayData.name : L"",
                        filter->flags,
                        filter->layerKey,
                        filter->weight.type,
                        {filter->filterCondition, filter->filterCondition + filter->numFilterConditions},
                        {},
                        filter->action.type};
        // The union member v6AddrMask is valid only for this value type, so the type is checked
        // before the pointer is followed.
        if (filter->numFilterConditions == 1 && filter->filterCondition[0].conditionValue.type == FWP_V6_ADDR_MASK)
            kept.remote = *filter->filterCondition[0].conditionValue.v6AddrMask;
        standIn.pending[filter->filterKey] = kept;
        return ERROR_SUCCESS;
    };
    calls.filterDeleteByKey = [](HANDLE, const GUID *key) -> DWORD {
        standIn.calls.push_back("delete");
        // erase returns the number of removed entries, so 0 becomes "not found". The first enable
        // meets this answer and has to carry on.
        return standIn.pending.erase(*key) ? ERROR_SUCCESS : kFilterNotFound;
    };
    // Looks at committed filters, not pending ones. The empty filter is allocated here and
    // released by freeMemory below.
    calls.filterGetByKey = [](HANDLE, const GUID *key, FWPM_FILTER0 **filter) -> DWORD {
        standIn.calls.push_back("get");
        if (!standIn.committed.count(*key))
            return kFilterNotFound;
        *filter = new FWPM_FILTER0{};
        return ERROR_SUCCESS;
    };
    calls.freeMemory = [](void **memory) {
        standIn.calls.push_back("free");
        delete static_cast<FWPM_FILTER0 *>(*memory);
        *memory = nullptr;
    };
    return calls;
}

class FilteringPlatformGuard : public ::testing::Test {
protected:
    // The state is global and outlives the fixture, so filters and answers of an earlier test
    // would otherwise leak into the next.
    void SetUp() override { standIn = StandIn{}; }

    WfpIpv6LeakGuard guard{standInCalls()};
};

}  // namespace

TEST_F(FilteringPlatformGuard, EnablingLeavesOneBlockingFilterForGlobalIpv6)
{
    ASSERT_TRUE(guard.enable("marvu").ok());
    ASSERT_TRUE(guard.enable("marvu").ok());
    // Both runs make the same six calls. Delete and add share one transaction, so there is no
    // moment without a filter between them.
    EXPECT_EQ(standIn.calls, (std::vector<std::string>{"open", "begin", "delete", "add", "commit", "close", "open",
                                                       "begin", "delete", "add", "commit", "close"}));
    ASSERT_EQ(standIn.committed.size(), 1u);
    EXPECT_TRUE(::IsEqualGUID(standIn.committed.begin()->first, WfpIpv6LeakGuard::kFilterKey));
    const KeptFilter &filter = standIn.committed.begin()->second;
    EXPECT_EQ(filter.name, L"Vantoril-IPv6-Leak-Guard");
    EXPECT_EQ(filter.flags, 0x1u) << "persistent";
    // Spelled out here, so the check does not depend on the constant the guard uses.
    const GUID outboundConnectV6{0x4a72393b, 0x319f, 0x44bc, {0x84, 0xc3, 0xba, 0x54, 0xdc, 0xb3, 0xb6, 0xb4}};
    EXPECT_TRUE(::IsEqualGUID(filter.layer, outboundConnectV6));
    EXPECT_EQ(filter.weightType, FWP_EMPTY);
    EXPECT_EQ(filter.action, FWP_ACTION_BLOCK);
    ASSERT_EQ(filter.conditions.size(), 1u);
    const GUID remoteAddress{0xb235ae9a, 0x1d64, 0x49b8, {0xa4, 0x4c, 0x5f, 0xf3, 0xd9, 0x09, 0x50, 0x45}};
    EXPECT_TRUE(::IsEqualGUID(filter.conditions[0].fieldKey, remoteAddress));
    EXPECT_EQ(filter.conditions[0].matchType, FWP_MATCH_EQUAL);
    // The first three bits of 0x20 are 001, which makes this 2000::/3, from 2000:: up to 3fff:ffff
    // and so on. Link-local fe80:: starts with 111 and is not matched.
    const FWP_V6_ADDR_AND_MASK globalUnicast{{0x20}, 3};
    EXPECT_EQ(std::memcmp(filter.remote.addr, globalUnicast.addr, 16), 0);
    EXPECT_EQ(filter.remote.prefixLength, 3);
    EXPECT_TRUE(guard.isEnabled());
    EXPECT_EQ(standIn.openSessions, 0);
}

TEST_F(FilteringPlatformGuard, DisablingRemovesTheFilterAndSucceedsWithoutOne)
{
    ASSERT_TRUE(guard.enable("marvu").ok());
    ASSERT_TRUE(guard.disable().ok());
    EXPECT_TRUE(standIn.committed.empty());
    EXPECT_FALSE(guard.isEnabled());
    // With no filter left the delete answers "not found", which still counts as success.
    EXPECT_TRUE(guard.disable().ok());
    EXPECT_EQ(standIn.openSessions, 0);
}

TEST_F(FilteringPlatformGuard, FailuresAbortTheTransactionAndNameTheStep)
{
    ASSERT_TRUE(guard.enable("marvu").ok());
    // The refusal comes after the old filter has been deleted from the pending set, so only an
    // abort keeps it in force.
    standIn.addAnswer = ERROR_ACCESS_DENIED;
    const PolicyResult refused = guard.enable("marvu");
    EXPECT_EQ(refused.status(), PolicyResult::Status::Failed);
    EXPECT_NE(refused.message().find("add the filter"), std::string::npos) << refused.message();
    EXPECT_NE(refused.message().find("(Win32 error 5)"), std::string::npos) << refused.message();
    EXPECT_EQ(standIn.calls.back(), "close");
    // The entry before the last: the transaction is aborted first and the session closed after it.
    EXPECT_EQ(standIn.calls.end()[-2], "abort");
    EXPECT_EQ(standIn.committed.size(), 1u) << "the earlier filter stays when its replacement fails";

    // Wine's answer, and that of a system whose filtering service is stopped.
    for (const DWORD missing : {DWORD{RPC_S_CANNOT_SUPPORT}, DWORD{EPT_S_NOT_REGISTERED}}) {
        standIn.openAnswer = missing;
        EXPECT_EQ(guard.enable("marvu").status(), PolicyResult::Status::NotAvailable);
        EXPECT_EQ(guard.disable().status(), PolicyResult::Status::NotAvailable);
        EXPECT_FALSE(guard.isEnabled());
    }
    // The same step refused for lack of rights is a failure, not an absent platform.
    standIn.openAnswer = ERROR_ACCESS_DENIED;
    EXPECT_EQ(guard.enable("marvu").status(), PolicyResult::Status::Failed);
    // Also shows that a failed open is not followed by a close, which would take the count below
    // 0.
    EXPECT_EQ(standIn.openSessions, 0);
}

// Wine has no filtering platform: the real calls answer that plainly instead of failing the connection.
TEST(FilteringPlatformGuardSystem, IsNotAvailableUnderWine)
{
    if (!marvu::testing::RunningUnderWine())
        GTEST_SKIP() << "the filtering platform is there";
    WfpIpv6LeakGuard guard;
    EXPECT_EQ(guard.enable("marvu").status(), PolicyResult::Status::NotAvailable);
    EXPECT_EQ(guard.disable().status(), PolicyResult::Status::NotAvailable);
    EXPECT_FALSE(guard.isEnabled());
}
