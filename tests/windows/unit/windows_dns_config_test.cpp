#include "under_wine.h"

#include "windows/windows_dns_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace marvu;

namespace {

struct SettingsCall {
    GUID interfaceGuid;
    ULONG version;
    ULONG64 flags;
    // A null pointer is recorded as "(null)", which keeps it apart from the empty string that
    // clears the servers.
    std::wstring nameServer;
    // Worked out during the call, since the settings are only borrowed for its duration.
    bool othersUnset;
};

struct StandIn {
    std::vector<SettingsCall> calls;
    DWORD answer = NO_ERROR;
};
StandIn standIn;

constexpr ULONG64 kTunLuid = 0x77;
const GUID kTunGuid{0x11112222, 0x3333, 0x4444, {1, 2, 3, 4, 5, 6, 7, 8}};

DWORD WINAPI recordSettings(GUID interfaceGuid, const InterfaceDnsSettings *settings)
{
    const bool othersUnset = !settings->domain && !settings->searchList && !settings->profileNameServer;
    standIn.calls.push_back({interfaceGuid, settings->version, settings->flags,
                             settings->nameServer ? settings->nameServer : L"(null)", othersUnset});
    // The call is recorded even when the answer is a refusal, so refused attempts can be counted.
    return standIn.answer;
}

WindowsDnsConfig::Calls standInCalls()
{
    WindowsDnsConfig::Calls calls{};
    calls.convertInterfaceAliasToLuid = [](const WCHAR *alias, PNET_LUID luid) -> DWORD {
        if (std::wstring(alias) != L"marvu")
            return ERROR_INVALID_PARAMETER;
        luid->Value = kTunLuid;
        return NO_ERROR;
    };
    calls.convertInterfaceLuidToGuid = [](const NET_LUID *luid, GUID *guid) -> DWORD {
        // Accepts just the LUID handed out above, so the right GUID shows that both conversions
        // were made in order.
        if (luid->Value != kTunLuid)
            return ERROR_INVALID_PARAMETER;
        *guid = kTunGuid;
        return NO_ERROR;
    };
    calls.setInterfaceDnsSettings = recordSettings;
    return calls;
}

constexpr ULONG64 kNameServer = InterfaceDnsSettings::kNameServer;
constexpr ULONG64 kIpv6 = InterfaceDnsSettings::kIpv6;

class WindowsDns : public ::testing::Test {
protected:
    void SetUp() override { standIn = StandIn{}; }

    // Checks what all calls must share, then returns flags and server text in sending order. A
    // difference is reported as a test failure without stopping the loop.
    std::vector<std::pair<ULONG64, std::wstring>> sent() const
    {
        std::vector<std::pair<ULONG64, std::wstring>> calls;
        for (const SettingsCall &call : standIn.calls) {
            EXPECT_TRUE(::IsEqualGUID(call.interfaceGuid, kTunGuid));
            EXPECT_EQ(call.version, 1u);
            EXPECT_TRUE(call.othersUnset);
            calls.emplace_back(call.flags, call.nameServer);
        }
        return calls;
    }

    WindowsDnsConfig dns{standInCalls()};
};

// The text must be a valid address, because the parse result is dereferenced without a check.
IpAddress ip(const char *text)
{
    return *IpAddress::parse(text);
}

}  // namespace

TEST_F(WindowsDns, SetsTheServersOfEachFamilyAndHandsThemBackToDhcp)
{
    using Sent = std::vector<std::pair<ULONG64, std::wstring>>;
    // Servers of one family go into a single comma-separated list, and no call is made for the
    // family without servers.
    ASSERT_TRUE(dns.setLinkDns("marvu", {ip("1.1.1.1"), ip("8.8.8.8")}).ok());
    EXPECT_EQ(sent(), (Sent{{kNameServer, L"1.1.1.1,8.8.8.8"}}));

    standIn.calls.clear();
    // Mixed servers are split into two calls, IPv4 first; the second carries kIpv6 in addition to
    // kNameServer.
    ASSERT_TRUE(dns.setLinkDns("marvu", {ip("1.1.1.1"), ip("2606:4700:4700::1111")}).ok());
    EXPECT_EQ(sent(), (Sent{{kNameServer, L"1.1.1.1"}, {kNameServer | kIpv6, L"2606:4700:4700::1111"}}));

    standIn.calls.clear();
    // Reverting does not know which families were set, so both are cleared with an empty list.
    ASSERT_TRUE(dns.revertLinkDns("marvu").ok());
    EXPECT_EQ(sent(), (Sent{{kNameServer, L""}, {kNameServer | kIpv6, L""}}));
}

TEST_F(WindowsDns, ReportsAMissingCallAnUnknownLinkAndARefusal)
{
    WindowsDnsConfig::Calls without = standInCalls();
    // A null pointer is how an absent system function shows up in the table.
    without.setInterfaceDnsSettings = nullptr;
    EXPECT_EQ(WindowsDnsConfig(without).setLinkDns("marvu", {ip("1.1.1.1")}).status(),
              PolicyResult::Status::NotAvailable);
    EXPECT_EQ(WindowsDnsConfig(without).revertLinkDns("marvu").status(), PolicyResult::Status::NotAvailable);

    // The alias conversion refuses this name, so nothing is sent, and the message has to name the
    // link.
    const PolicyResult unknown = dns.setLinkDns("other", {ip("1.1.1.1")});
    EXPECT_EQ(unknown.status(), PolicyResult::Status::Failed);
    EXPECT_NE(unknown.message().find("other"), std::string::npos) << unknown.message();

    standIn.answer = ERROR_ACCESS_DENIED;
    const PolicyResult refused = dns.revertLinkDns("marvu");
    EXPECT_EQ(refused.status(), PolicyResult::Status::Failed);
    EXPECT_NE(refused.message().find("(Win32 error 5)"), std::string::npos) << refused.message();
    // The refusal for IPv4 ends the revert before IPv6 is tried. The count also shows that the
    // attempts above sent nothing.
    EXPECT_EQ(standIn.calls.size(), 1u);
}

// Wine lacks SetInterfaceDnsSettings: the look-up finds nothing and the change is reported as not available.
TEST(WindowsDnsSystem, IsNotAvailableWithoutTheCall)
{
    if (!marvu::testing::RunningUnderWine())
        GTEST_SKIP() << "the system has the call";
    EXPECT_EQ(WindowsDnsConfig::Calls::system().setInterfaceDnsSettings, nullptr);
    EXPECT_EQ(createSystemDnsConfig()->setLinkDns("marvu", {ip("1.1.1.1")}).status(), PolicyResult::Status::NotAvailable);
    EXPECT_EQ(createSystemDnsConfig()->revertLinkDns("marvu").status(), PolicyResult::Status::NotAvailable);
}
