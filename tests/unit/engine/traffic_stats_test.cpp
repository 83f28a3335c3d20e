/*
 * Follows traffic counters from the JSON text to the reported rates: the parser turns a body into
 * a down/up pair or nothing, the accumulator turns successive pairs into totals, rates and peaks,
 * and the service reads pairs on a timer and tells its listeners. The service tests feed it from a
 * queue and move a manual clock before each read, so every expected rate is the byte difference
 * over a known number of seconds.
 */
#include "services/stats_service.h"
#include "services/traffic_accumulator.h"
#include "services/xray_traffic.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <deque>

using namespace marvu;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

TEST(XrayTraffic, ReadsTheNodeOutboundCountersOrNone)
{
    struct Row {
        const char *body;
        std::optional<XrayTraffic> traffic;
    };
    // XrayTraffic holds downlink first, so uplink 5 with downlink 7 reads as {7, 5}. An absent or
    // null vless-out means zero traffic, and one missing counter counts as 0. An object with
    // neither counter, or with a negative, fractional or text number, voids the whole reading.
    const std::vector<Row> rows = {
        {R"({"stats":{"inbound":{},"outbound":{"vless-out":{"uplink":5,"downlink":7},"direct":{"uplink":1}}}})",
         XrayTraffic{7, 5}},
        {R"({"stats":{"outbound":{}}})", XrayTraffic{0, 0}},
        {R"({"stats":{"outbound":{"vless-out":null}}})", XrayTraffic{0, 0}},
        {R"({"stats":{"outbound":{"vless-out":{"downlink":9}}}})", XrayTraffic{9, 0}},
        {R"({"stats":{"outbound":{"vless-out":{"uplink":-1,"downlink":9}}}})", std::nullopt},
        {R"({"stats":{"outbound":{"vless-out":{"uplink":1.5,"downlink":9}}}})", std::nullopt},
        {R"({"stats":{"outbound":{"vless-out":{"uplink":"1","downlink":9}}}})", std::nullopt},
        {R"({"stats":{"outbound":{"vless-out":{}}}})", std::nullopt},
        {R"({"stats":{"outbound":{"vless-out":3}}})", std::nullopt},
        {R"({"stats":{"outbound":[]}})", std::nullopt},
        {R"({"stats":[]})", std::nullopt},
        {R"({"memstats":{}})", std::nullopt},
        {R"({"stats":)", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(parseXrayOutboundTraffic(QByteArray(row.body)), row.traffic);
    }
}

TEST(TrafficAccumulator, TotalsRatesPeaksAndRebasing)
{
    TrafficAccumulator traffic;
    EXPECT_FALSE(traffic.sample({1000, 500}, true, 1)) << "the first sample is the baseline";
    EXPECT_TRUE(traffic.sample({3000, 700}, true, 1));
    EXPECT_EQ(traffic.totalDown(), 2000);
    EXPECT_EQ(traffic.totalUp(), 200);
    EXPECT_EQ(traffic.downRate(), 2000);
    EXPECT_EQ(traffic.upRate(), 200);

    // Counters below the last ones (3000 down to 100) only set a new baseline. The totals stay,
    // and the next sample adds 600 - 100 = 500 bytes, which over 2.5 s is a rate of 200.
    EXPECT_FALSE(traffic.sample({100, 100}, true, 1)) << "went backwards";
    EXPECT_EQ(traffic.totalDown(), 2000);
    EXPECT_TRUE(traffic.sample({600, 150}, true, 2.5));
    EXPECT_EQ(traffic.totalDown(), 2500);
    EXPECT_EQ(traffic.downRate(), 200) << "divided by 2.5";
    EXPECT_TRUE(traffic.sample({700, 150}, true, 0));
    EXPECT_EQ(traffic.downRate(), 100) << "no elapsed time counts as 1 s";
    // The bytes still enter the total: 2500 + 100 from the sample before + 100 from this one =
    // 2700.
    EXPECT_FALSE(traffic.sample({800, 150}, false, 1)) << "counted but not emitted";
    EXPECT_EQ(traffic.totalDown(), 2700);
    EXPECT_EQ(traffic.peakDown(), 2000);

    // 1250.4 bytes are 10003.2 bits and round down; 0.0625 bytes are exactly half a bit and round
    // up to 1. A rate of 0 gives no value at all.
    EXPECT_EQ(TrafficAccumulator::bitsPerSecond(1250.4), 10003);
    EXPECT_EQ(TrafficAccumulator::bitsPerSecond(0.0625), 1) << "halves away from zero";
    EXPECT_FALSE(TrafficAccumulator::bitsPerSecond(0));
}

class StatsServiceTest : public testing::Test {
protected:
    StatsServiceTest()
    {
        Clock::override(&m_clock);
        // The listener receives up before down, the reverse of the order in XrayTraffic, so
        // swapping the two would compile and go unnoticed.
        m_stats.setSampleListener([this](std::optional<double> up, std::optional<double> down, qint64 totalUp,
                                         qint64 totalDown) { samples.push_back({up, down, totalUp, totalDown}); });
        m_stats.setTickListener([this](std::optional<double>, std::optional<double>) { ++ticks; });
    }
    ~StatsServiceTest() override { Clock::override(nullptr); }

    void start()
    {
        m_stats.start([this]() -> QCoro::Task<std::optional<XrayTraffic>> {
            // An exhausted queue reads as a failed read, the same as a queued nullopt.
            std::optional<XrayTraffic> next = reads.empty() ? std::nullopt : reads.front();
            if (!reads.empty())
                reads.pop_front();
            co_return next;
        });
        flushMicrotasks();
    }

    void readAfter(std::chrono::milliseconds wait)
    {
        // The clock moves before the read, so the service sees `wait` as the time since the
        // previous one.
        m_clock.advance(wait);
        runTask(m_stats.readOnce());
    }

    struct Sample {
        std::optional<double> up;
        std::optional<double> down;
        qint64 totalUp;
        qint64 totalDown;
    };

    ManualClock m_clock{SysMicros(std::chrono::seconds(1'700'000'000))};
    StatsService m_stats;
    std::deque<std::optional<XrayTraffic>> reads;
    std::vector<Sample> samples;
    int ticks = 0;
};

TEST_F(StatsServiceTest, ReportsChangedRatesAbsentRatesOnceAndTicksEveryRead)
{
    reads = {XrayTraffic{1000, 500}, XrayTraffic{3000, 700}, XrayTraffic{5000, 900}, std::nullopt, std::nullopt,
             XrayTraffic{7000, 1100}};
    start();
    EXPECT_TRUE(samples.empty()) << "the first read primes";
    readAfter(1s);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].down, 2000);
    EXPECT_EQ(samples[0].totalUp, 200);
    readAfter(1s);
    EXPECT_EQ(samples.size(), 1u) << "the same rates are not reported again";
    // The priming read in start() does not tick, but the read with unchanged rates does, which
    // gives 2 after two timed reads.
    EXPECT_EQ(ticks, 2);
    readAfter(1s);
    readAfter(1s);
    ASSERT_EQ(samples.size(), 2u) << "two failed reads report absent rates once";
    EXPECT_FALSE(samples[1].down);
    // Failed reads leave the totals alone: 5000 - 1000 = 4000 bytes since the baseline.
    EXPECT_EQ(samples[1].totalDown, 4000);
    EXPECT_EQ(ticks, 4);
    readAfter(1s);
    ASSERT_EQ(samples.size(), 3u) << "reported again though equal to the last rates";
    EXPECT_DOUBLE_EQ(*samples[2].down, 2000.0 / 3) << "divided by the 3 s since the last counters";
    EXPECT_TRUE(m_stats.hasMeasuredBytes());
    // The peak is kept in bits: 2000 bytes per second times 8. The later, lower rate does not
    // replace it.
    EXPECT_EQ(m_stats.peakDownBps(), 16000);
}

TEST_F(StatsServiceTest, BackgroundSlowsTheTimerAndResumeCatchesUpSilently)
{
    reads = {XrayTraffic{0, 0}, XrayTraffic{60000, 600}};
    start();
    EXPECT_EQ(m_stats.interval(), 1s);
    m_stats.pause();
    EXPECT_EQ(m_stats.interval(), 20s);
    m_clock.advance(60s);
    // 60000 bytes in 60 s would be a rate of 1000, yet no sample arrives. The bytes are still
    // counted, as hasMeasuredBytes() shows below.
    runTask(m_stats.resume());
    EXPECT_TRUE(samples.empty()) << "the catch-up read reports nothing";
    EXPECT_EQ(m_stats.interval(), 1s);
    EXPECT_TRUE(m_stats.hasMeasuredBytes());
    m_stats.stop();
    EXPECT_FALSE(m_stats.hasMeasuredBytes());
    m_stats.pause();
    EXPECT_EQ(m_stats.interval(), 1s) << "ignored while stopped";
}

}  // namespace
