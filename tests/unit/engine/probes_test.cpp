/*
 * Checks how the latency and IPv6 probes limit their connects, share them between callers and let
 * cached results expire. Except in the last test, a connect coroutine written here replaces the
 * network and counts its calls, so a cache hit shows as a count that stays the same. Cache age
 * moves with advance() on a manual clock, while the coroutines still wait on the real event loop.
 */
#include "services/ipv6_probe_service.h"
#include "services/latency_probe_service.h"
#include "support/run_task.h"
#include "utils/completer.h"
#include "utils/sleep_for.h"
#include "utils/spawn_detached.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

// Clock is handed the address of a member, so the destructor clears it while m_clock still exists;
// a later test would otherwise read a destroyed clock.
class ClockTest : public testing::Test {
protected:
    ClockTest() { Clock::override(&m_clock); }
    ~ClockTest() override { Clock::override(nullptr); }
    ManualClock m_clock{SysMicros(std::chrono::seconds(1'700'000'000))};
};

Server node(QString id, std::optional<QString> ip, std::optional<qint64> port)
{
    Server server;
    server.id = std::move(id);
    server.ip = std::move(ip);
    server.port = port;
    return server;
}

using LatencyProbeTest = ClockTest;

TEST_F(LatencyProbeTest, AtMostSixConnectsRunAndEveryNodeIsMeasured)
{
    int running = 0;
    int peak = 0;
    QList<quint16> ports;
    const auto prober = std::make_shared<LatencyProbeService>(
        [&](QHostAddress, quint16 port, std::chrono::milliseconds timeout) -> QCoro::Task<bool> {
            EXPECT_EQ(timeout, 2000ms);
            ports.append(port);
            peak = std::max(peak, ++running);
            // The suspension lets connects overlap. Without it each one would end before the next
            // began, and peak would never show the limit.
            co_await sleepFor(5ms);
            --running;
            // Node 0 has the even port 1000 and succeeds, node 1 has 1001 and fails; 443 is odd,
            // so it needs its own clause.
            co_return port % 2 == 0 || port == 443;
        });
    QList<Server> nodes;
    for (int i = 0; i < 20; ++i)
        nodes.append(node(QString::number(i), QStringLiteral("127.0.0.1"), 1000 + i));
    nodes.append(node("noPort", QStringLiteral("127.0.0.1"), std::nullopt));
    nodes.append(node("noIp", QStringLiteral(""), 1));
    const LatencyMap latencies = runTask(prober->probeAll(nodes));
    EXPECT_EQ(peak, 6);
    // 20 numbered nodes plus noPort and noIp make 22 keys. A node that fails or cannot be probed
    // stays in the map with an empty value.
    EXPECT_EQ(latencies.size(), 22);
    EXPECT_TRUE(latencies.value("0").has_value());
    EXPECT_FALSE(latencies.value("1").has_value());
    EXPECT_TRUE(latencies.value("noPort").has_value()) << "probed on 443";
    EXPECT_FALSE(latencies.value("noIp").has_value());
    EXPECT_TRUE(ports.contains(443));
    EXPECT_EQ(ports.size(), 21) << "no connect without an address";
}

TEST_F(LatencyProbeTest, ResultsAndFailuresAreReusedForThirtySeconds)
{
    int connects = 0;
    bool reachable = false;
    const auto prober = std::make_shared<LatencyProbeService>(
        [&](QHostAddress, quint16, std::chrono::milliseconds) -> QCoro::Task<bool> {
            ++connects;
            co_return reachable;
        });
    const QList<Server> nodes{node("a", QStringLiteral("127.0.0.1"), 1)};
    EXPECT_FALSE(runTask(prober->probeAll(nodes)).value("a").has_value());
    reachable = true;
    m_clock.advance(29s);
    EXPECT_FALSE(runTask(prober->probeAll(nodes)).value("a").has_value()) << "the failure is cached";
    EXPECT_EQ(connects, 1);
    // The failure is now exactly 30 s old and no longer counts, so the lifetime excludes its upper
    // bound.
    m_clock.advance(1s);
    EXPECT_TRUE(runTask(prober->probeAll(nodes)).value("a").has_value());
    EXPECT_EQ(connects, 2);
    prober->invalidate();
    runTask(prober->probeAll(nodes));
    EXPECT_EQ(connects, 3);
}

using Ipv6ProbeTest = ClockTest;

struct ScriptedTargets {
    QList<Ipv6ProbeTarget> targets{{"a", 1}, {"b", 2}, {"c", 3}};
    QHash<QString, Completer<bool>> answers{{"a", {}}, {"b", {}}, {"c", {}}};
    int connects = 0;

    Ipv6ProbeService::ConnectOperation operation()
    {
        return [this](Ipv6ProbeTarget target) -> QCoro::Task<bool> {
            ++connects;
            // The coroutine waits on its own copy while the test completes the one in the hash, so
            // both must share one outcome. The copy also keeps the wait intact when reset()
            // replaces the entry.
            const Completer<bool> answer = answers.value(target.address);
            co_return co_await answer.future();
        };
    }
    // What still waits fails, so no earlier probe outlives the test.
    void reset()
    {
        for (auto &answer : answers) {
            // Completing comes before replacing, or whoever waits on the old completer would never
            // get an answer.
            answer.complete(false);
            answer = Completer<bool>();
        }
    }
};

TEST_F(Ipv6ProbeTest, CallersShareOneProbeAndTheFirstSuccessDecides)
{
    ScriptedTargets script;
    const auto probe = std::make_shared<Ipv6ProbeService>(script.targets, script.operation());
    std::optional<bool> first;
    std::optional<bool> second;
    spawnDetached([&]() -> QCoro::Task<void> { first = co_await probe->isIpv6Reachable(); });
    spawnDetached([&]() -> QCoro::Task<void> { second = co_await probe->isIpv6Reachable(); });
    EXPECT_EQ(script.connects, 3) << "one probe for both callers";
    script.answers["a"].complete(false);
    script.answers["b"].complete(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first && second; }));
    EXPECT_EQ(first, true) << "answered while target c still waits";
    EXPECT_EQ(second, true);

    m_clock.advance(59s);
    EXPECT_TRUE(runTask(probe->isIpv6Reachable()));
    EXPECT_EQ(script.connects, 3) << "cached for 60 s";

    // The refresh needs new completers, since a and b already hold answers and b's success would
    // settle it at once.
    script.reset();
    std::optional<bool> refreshed;
    spawnDetached([&]() -> QCoro::Task<void> { refreshed = co_await probe->refresh(); });
    EXPECT_EQ(script.connects, 6) << "refresh always probes";
    for (auto &answer : script.answers)
        answer.complete(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshed.has_value(); }));
    EXPECT_EQ(refreshed, false);
}

TEST_F(Ipv6ProbeTest, TheDefaultConnectRefusesTextThatIsNotIpv6)
{
    // No connect operation is passed, so the built-in one runs. Neither text is an IPv6 address,
    // which makes the result independent of the machine's network.
    const auto probe = std::make_shared<Ipv6ProbeService>(QList<Ipv6ProbeTarget>{{"127.0.0.1", 9}, {"not an address", 9}});
    EXPECT_FALSE(runTask(probe->isIpv6Reachable()));
}

}  // namespace
