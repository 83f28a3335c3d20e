/*
 * Runs the nftables guard for real in a test network namespace and judges it by the whole ruleset
 * text. SetUp adds a foreign table and takes a snapshot; the first two tests then check that
 * undoing the guard, or refusing its input, brings back exactly that text. The third points the
 * guard at a path with no tool and reads only what it reports.
 */
#include "linux/nft_ipv6_leak_guard.h"
#include "netns_test.h"

#include <gmock/gmock.h>

namespace marvu {
namespace {

using netns::commandOutput;
using testing::HasSubstr;

class Ipv6LeakGuardTest : public netns::NetnsTest {
protected:
    void SetUp() override
    {
        netns::NetnsTest::SetUp();
        if (IsSkipped())
            return;
        // Someone else's table, which the guard must never touch.
        commandOutput({"/usr/sbin/nft", "add", "table", "inet", "other"});
        before = netns::nftRuleset();
    }

    static int tableCount(const std::string &tables)
    {
        int count = 0;
        for (std::size_t at = tables.find(NftIpv6LeakGuard::kTableName); at != std::string::npos;
             at = tables.find(NftIpv6LeakGuard::kTableName, at + 1))
            ++count;
        return count;
    }

    NftIpv6LeakGuard guard;
    std::string before;
};

TEST_F(Ipv6LeakGuardTest, AppearsOnceAndGoesLeavingTheRulesetAsBefore)
{
    EXPECT_FALSE(guard.isEnabled());
    ASSERT_TRUE(guard.enable("marvu").ok()) << guard.enable("marvu").message();
    // Enabling twice must succeed without stacking: the listing below still has to show the table
    // name once.
    ASSERT_TRUE(guard.enable("marvu").ok());
    EXPECT_TRUE(guard.isEnabled());
    EXPECT_EQ(tableCount(commandOutput({"/usr/sbin/nft", "list", "tables"})), 1);
    const std::string rules = netns::nftRuleset();
    EXPECT_THAT(rules, HasSubstr("hook output"));
    EXPECT_THAT(rules, HasSubstr("oifname \"marvu\" accept"));
    EXPECT_THAT(rules, HasSubstr("ip6 daddr 2000::/3 drop"));

    ASSERT_TRUE(guard.disable().ok());
    EXPECT_FALSE(guard.isEnabled());
    EXPECT_EQ(netns::nftRuleset(), before);
    EXPECT_TRUE(guard.disable().ok());
    EXPECT_EQ(netns::nftRuleset(), before);
}

TEST_F(Ipv6LeakGuardTest, RefusesAnInterfaceNameThatWouldChangeTheScript)
{
    // Pasted between quotes in a script, this name would close the quote, start a second command
    // on a new line and comment out the rest. That flush would also take the foreign table, which
    // the comparison with the snapshot would show.
    const PolicyResult result = guard.enable("marvu\" accept\n flush ruleset #");
    EXPECT_EQ(result.status(), PolicyResult::Status::Failed);
    EXPECT_EQ(netns::nftRuleset(), before);
}

TEST_F(Ipv6LeakGuardTest, WithoutTheToolReportsNotAvailable)
{
    NftIpv6LeakGuard missing("/nonexistent/nft");
    EXPECT_EQ(missing.enable("marvu").status(), PolicyResult::Status::NotAvailable);
    EXPECT_THAT(missing.disable().message(), HasSubstr("/nonexistent/nft"));
    EXPECT_FALSE(missing.isEnabled());
}

}  // namespace
}  // namespace marvu
