/*
 * Checks the decision rules behind keeping a connection up: whether a stalled link should fail
 * over, which server comes next, whether credentials or the uplink changed, how many reconnects
 * are allowed, and what to do with a mode change or a late session id. Many rules are plain
 * functions of their arguments; ConnectChain, ReconnectBudget and ModeResyncPolicy keep state
 * between calls, so the order of calls in their tests matters.
 */
#include "services/connect_chain.h"
#include "services/connectivity_change.h"
#include "services/failover_candidate.h"
#include "services/mode_resync_policy.h"
#include "services/pending_session.h"
#include "services/probe_quality.h"
#include "services/reconnect_budget.h"
#include "services/stall_verdict.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace marvu;
using namespace std::chrono_literals;

namespace {

Server node(const char *id, const char *country, const char *ip, qint64 port, const char *health = "green")
{
    Server server;
    server.id = QString::fromLatin1(id);
    server.country = QString::fromLatin1(country);
    server.countryCode = QString::fromLatin1(country);
    server.ip = QString::fromLatin1(ip);
    server.port = port;
    server.uuid = QStringLiteral("uuid-") + server.id;
    server.health = QString::fromLatin1(health);
    return server;
}

// begin() invalidates the token before it, which lets a step that resumes late see that a newer
// attempt has taken over. On a fresh chain 0 is not current either.
TEST(ConnectChainTest, OnlyTheNewestNonZeroTokenIsCurrent)
{
    ConnectChain chain;
    EXPECT_FALSE(chain.isCurrent(0));
    const int first = chain.begin();
    EXPECT_TRUE(chain.isCurrent(first));
    const int second = chain.begin();
    EXPECT_FALSE(chain.isCurrent(first));
    EXPECT_TRUE(chain.isCurrent(second));
}

TEST(StallVerdictTest, ThirdFailureWithTheNetworkUpFailsOverAndOutagesHoldTheCount)
{
    struct Row {
        bool networkUp;
        int fails;
        bool healthy;
        StallVerdict verdict;
    };
    // The second column is the failures so far, and the verdict carries the count to keep: 2 with
    // the network up becomes a third failure, so it fails over and restarts at 0. With the network
    // down a failed probe leaves the count alone, 2 stays 2, and a healthy probe clears it either
    // way.
    const std::vector<Row> rows = {
        {true, 2, true, {StallAction::healthy, 0}},
        {false, 1, true, {StallAction::healthy, 0}},
        {true, 0, false, {StallAction::waitMoreFails, 1}},
        {true, 1, false, {StallAction::waitMoreFails, 2}},
        {true, 2, false, {StallAction::failover, 0}},
        {false, 2, false, {StallAction::ignoreOutage, 2}},
        {false, 0, false, {StallAction::ignoreOutage, 0}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(evaluateStall(row.networkUp, row.fails, row.healthy), row.verdict)
            << row.networkUp << ' ' << row.fails << ' ' << row.healthy;
}

TEST(ProbeQualityTest, LossAndJitterOfTheRing)
{
    EXPECT_EQ(ProbeQuality::of({}), ProbeQuality{});
    // One loss in four probes is 25 percent. The latencies 100, 120 and 140 have mean 120 and
    // deviations 20, 0 and 20, whose average 13.3 rounds to 13; the lost probe takes no part in
    // the jitter but counts in the sample size 4.
    EXPECT_EQ(ProbeQuality::of({100, 120, std::nullopt, 140}), (ProbeQuality{13, 25, 4}));
    EXPECT_EQ(ProbeQuality::of({100, std::nullopt, std::nullopt}), (ProbeQuality{std::nullopt, 67, 3}))
        << "one latency gives no jitter; two thirds lost rounds to 67";
    EXPECT_EQ(ProbeQuality::of({std::nullopt, 10}), (ProbeQuality{std::nullopt, 50, 2}));
}

TEST(FailoverCandidateTest, AnotherAddressBeatsAnotherPortOfTheFailedOne)
{
    const QList<Server> servers = {node("a", "JP", "1.2.3.4", 8443, "green"), node("b", "JP", "5.6.7.8", 443, "red")};
    FailoverRule rule;
    rule.avoidIp = QStringLiteral("1.2.3.4");
    rule.avoidPort = 443;
    EXPECT_EQ(selectFailoverCandidate(servers, rule)->id, "b");
    rule.excludedIds = {QStringLiteral("b")};
    EXPECT_EQ(selectFailoverCandidate(servers, rule)->id, "a") << "a second port serves when nothing else does";

    rule = {};
    rule.avoidIp = QStringLiteral("1.2.3.4");
    rule.avoidPort = 8443;
    rule.excludedIds = {QStringLiteral("b")};
    EXPECT_FALSE(selectFailoverCandidate(servers, rule)) << "the very socket that failed is never chosen again";
}

TEST(FailoverCandidateTest, CountryRulesAndEligibility)
{
    Server disabled = node("jp-off", "JP", "9.9.9.1", 443);
    disabled.freeDisabled = true;
    Server locked = node("jp-locked", "jp", "9.9.9.2", 443);
    locked.locked = true;
    // The disabled and locked nodes stand first, so a choice by position alone would return one of
    // them.
    const QList<Server> servers = {disabled, locked, node("us", "US", "9.9.9.3", 443), node("jp", "jp", "9.9.9.4", 443)};

    FailoverRule rule;
    rule.constrainToCountry = QStringLiteral("JP");
    EXPECT_EQ(selectFailoverCandidate(servers, rule)->id, "jp") << "country codes match in any case";
    rule.excludedIds = {QStringLiteral("jp")};
    EXPECT_FALSE(selectFailoverCandidate(servers, rule)) << "constrained to JP with no eligible Japanese node";

    rule = {};
    rule.excludedIds = {QStringLiteral("jp")};
    rule.preferCountry = QStringLiteral("JP");
    EXPECT_EQ(selectFailoverCandidate(servers, rule)->id, "us") << "a preference falls back to any country";
    EXPECT_FALSE(selectFailoverCandidate({}, rule));
}

TEST(FailoverCandidateTest, RotatedCredentialsAndUnserviceableNodes)
{
    const Server old = node("a", "JP", "1.2.3.4", 443);
    Server sameAgain = old;
    sameAgain.nameEn = QStringLiteral("renamed");
    Server newUuid = old;
    newUuid.uuid = QStringLiteral("uuid-rotated");
    Server newPort = old;
    newPort.port = 8443;
    Server rotatedButLocked = newUuid;
    rotatedButLocked.locked = true;
    // A rotation needs a usable replacement: a missing server or a locked one gives false, even
    // with a new uuid, and a renamed one still has the same credentials.
    EXPECT_FALSE(credsRotated(old, std::nullopt));
    EXPECT_FALSE(credsRotated(old, sameAgain));
    EXPECT_TRUE(credsRotated(old, newUuid));
    EXPECT_TRUE(credsRotated(old, newPort));
    EXPECT_FALSE(credsRotated(old, rotatedButLocked));

    Server blocked = old;
    blocked.likelyBlocked = true;
    Server disabled = old;
    disabled.freeDisabled = true;
    EXPECT_FALSE(isNodeUnserviceable(old));
    EXPECT_TRUE(isNodeUnserviceable(std::nullopt));
    EXPECT_TRUE(isNodeUnserviceable(blocked));
    EXPECT_TRUE(isNodeUnserviceable(disabled));
    EXPECT_TRUE(isNodeUnserviceable(rotatedButLocked));
}

TEST(ConnectivityChangeTest, UplinkKeysChangeOnlyFromOneKnownKeyToAnother)
{
    struct Row {
        const char *current;
        std::optional<QString> previous;
        bool changed;
    };
    // A change needs a known key on both sides: no previous reading, "none" or an empty key gives
    // false, so losing the uplink is not taken for a move to another one.
    const std::vector<Row> rows = {
        {"eth0|10.0.0.1", std::nullopt, false},
        {"none", QStringLiteral("eth0|10.0.0.1"), false},
        {"", QStringLiteral("eth0|10.0.0.1"), false},
        {"eth0|10.0.0.1", QStringLiteral("eth0|10.0.0.1"), false},
        {"wlan0|192.0.2.1", QStringLiteral("eth0|10.0.0.1"), true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(uplinkKeyChanged(QString::fromLatin1(row.current), row.previous), row.changed) << row.current;
}

TEST(ConnectivityChangeTest, HandoffsOfTheOwnNetworks)
{
    const QSet<QString> wifi{QStringLiteral("wifi")};
    EXPECT_EQ(underlyingTransports({"wifi", "vpn", "none", "ethernet"}), (QSet<QString>{"wifi", "ethernet"}));
    // A handoff needs a transport that was not there before: ethernet joining wifi counts as well
    // as ethernet replacing it. With no earlier set there is nothing to compare, so the answer is
    // false.
    EXPECT_TRUE(isHandoff({"wifi", "ethernet"}, wifi));
    EXPECT_TRUE(isHandoff({"ethernet"}, wifi));
    EXPECT_FALSE(isHandoff(wifi, wifi));
    EXPECT_FALSE(isHandoff({}, wifi)) << "only vpn or none left is no handoff";
    EXPECT_FALSE(isHandoff(wifi, std::nullopt));
}

TEST(ReconnectBudgetTest, FivePerTenMinutesAndAResetClears)
{
    ReconnectBudget budget;
    const SysMicros start{std::chrono::seconds(1'700'000'000)};
    // Grants fall at 0, 60, 120, 180 and 240 s. The refused try at 300 s takes no slot, or the one
    // at 600 s would fail too; that one replaces the grant at 0 s, so 601 s again finds five in
    // the window.
    for (int granted = 0; granted < ReconnectBudget::maxReconnects; ++granted)
        EXPECT_TRUE(budget.tryConsume(start + granted * 60s));
    EXPECT_FALSE(budget.tryConsume(start + 5min)) << "the sixth within 600 s";
    EXPECT_TRUE(budget.tryConsume(start + 600s)) << "the first grant has left the window";
    EXPECT_FALSE(budget.tryConsume(start + 601s));
    budget.reset();
    EXPECT_TRUE(budget.tryConsume(start + 602s));
}

TEST(ModeResyncPolicyTest, ArmedWhileConnectingReconnectNowWhileConnected)
{
    ModeResyncPolicy policy;
    EXPECT_EQ(policy.onModeChanged(false, VpnStatus::disconnected), ModeResyncAction::none);
    EXPECT_EQ(policy.onModeChanged(false, VpnStatus::connected), ModeResyncAction::reconnectNow);
    EXPECT_EQ(policy.onModeChanged(true, VpnStatus::connecting), ModeResyncAction::none);
    EXPECT_FALSE(policy.consumePendingOnConnected());

    EXPECT_EQ(policy.onModeChanged(false, VpnStatus::connecting), ModeResyncAction::armed);
    EXPECT_TRUE(policy.consumePendingOnConnected());
    EXPECT_FALSE(policy.consumePendingOnConnected()) << "consumed once";

    // Arms the policy again; reading the preferences then clears the pending change, or the
    // connected step would ask for a reconnect to a mode already in use.
    policy.onModeChanged(false, VpnStatus::connecting);
    policy.onPrefsReadForAttempt();
    EXPECT_FALSE(policy.consumePendingOnConnected()) << "the attempt read the new mode itself";
}

TEST(PendingSessionTest, LateSessionIdsByAttemptState)
{
    const QString id = QStringLiteral("s1");
    // With no id the outcome is the default one. Otherwise the id lands in the second field when
    // the attempt is connected and in the third when it was abandoned; while in flight neither
    // holds it.
    EXPECT_EQ(decidePendingSession(AttemptState::connected, std::nullopt), PendingSessionOutcome{});
    EXPECT_EQ(decidePendingSession(AttemptState::inFlight, id), (PendingSessionOutcome{true, std::nullopt, std::nullopt}));
    EXPECT_EQ(decidePendingSession(AttemptState::connected, id), (PendingSessionOutcome{true, id, std::nullopt}));
    EXPECT_EQ(decidePendingSession(AttemptState::abandoned, id), (PendingSessionOutcome{false, std::nullopt, id}));
}

}  // namespace
