#pragma once

#include "services/app_lifecycle.h"
#include "services/traffic_accumulator.h"
#include "services/xray_traffic.h"
#include "utils/alive_flag.h"
#include "utils/clock.h"
#include "utils/timer_source.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace marvu {

// Live traffic while connected: reads the proxy engine's counters every second (every 20 s while the
// application is in the background) and reports rates and totals. The first read only sets the
// baseline. A read without counters reports absent rates once and still ticks the liveness check.
// While running it follows the application's lifecycle: paused or hidden is the background.
class StatsService {
public:
    using Reader = std::function<QCoro::Task<std::optional<XrayTraffic>>()>;
    // Upload rate, download rate (bytes per second, absent when unknown), total up, total down.
    using SampleListener = std::function<void(std::optional<double>, std::optional<double>, qint64, qint64)>;
    // Upload rate and download rate after every read.
    using TickListener = std::function<void(std::optional<double>, std::optional<double>)>;

    static constexpr std::chrono::seconds foregroundInterval{1};
    static constexpr std::chrono::seconds backgroundInterval{20};

    // The periodic reads take their timer from `timers` (the main loop's when none is given); without
    // a lifecycle the reads stay at the foreground rate.
    explicit StatsService(std::shared_ptr<TimerSource> timers = nullptr,
                          std::shared_ptr<AppLifecycle> lifecycle = nullptr);
    ~StatsService();
    StatsService(const StatsService &) = delete;
    StatsService &operator=(const StatsService &) = delete;

    void start(Reader reader);
    void stop();
    // The application went to the background or came back; ignored while not running.
    void pause();
    QCoro::Task<void> resume();

    // One read now, as the timer makes it.
    QCoro::Task<void> readOnce(bool emitSpeed = true);

    void setSampleListener(SampleListener listener) { m_sampleListener = std::move(listener); }
    void setTickListener(TickListener listener) { m_tickListener = std::move(listener); }

    bool isRunning() const { return m_running; }
    std::chrono::seconds interval() const { return m_interval; }
    bool hasMeasuredBytes() const { return m_accumulator.hasMeasuredBytes(); }
    std::optional<qint64> peakUpBps() const { return TrafficAccumulator::bitsPerSecond(m_accumulator.peakUp()); }
    std::optional<qint64> peakDownBps() const { return TrafficAccumulator::bitsPerSecond(m_accumulator.peakDown()); }

private:
    void startTimer(std::chrono::seconds period);
    void followLifecycle(AppLifecycleState state);
    static bool isBackground(AppLifecycleState state);

    std::shared_ptr<TimerSource> m_timers;
    std::shared_ptr<AppLifecycle> m_lifecycle;
    QMetaObject::Connection m_lifecycleConnection;
    std::unique_ptr<Timer> m_timer;
    bool m_running = false;
    TrafficAccumulator m_accumulator;
    Reader m_reader;
    bool m_reading = false;
    bool m_ratesCleared = false;
    std::optional<SysMicros> m_lastSampleAt;
    std::chrono::seconds m_interval = foregroundInterval;
    SampleListener m_sampleListener;
    TickListener m_tickListener;
    AliveFlag m_alive;
};

}  // namespace marvu
