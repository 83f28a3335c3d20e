/*
 * Samples the engine's traffic counters on a periodic timer and passes rates and totals to two
 * listeners. Timer, start and resume all go through readOnce, which feeds the accumulator and lets
 * one read run at a time. Lifecycle changes only swap the timer's period. Coroutines that wait for
 * the engine hold an alive token and check it before touching the object again.
 */
#include "services/stats_service.h"

#include "utils/spawn_detached.h"
#include "utils/timer_source.h"

#include <algorithm>
#include <utility>

namespace marvu {

StatsService::StatsService(std::shared_ptr<TimerSource> timers, std::shared_ptr<AppLifecycle> lifecycle)
    : m_timers(timers ? std::move(timers) : std::make_shared<QtTimerSource>()), m_lifecycle(std::move(lifecycle))
{
}

StatsService::~StatsService()
{
    // The lifecycle handler captures a bare this, and the lifecycle object is shared and may live
    // longer.
    QObject::disconnect(m_lifecycleConnection);
}

void StatsService::start(Reader reader)
{
    // A second start changes nothing: the running reader and totals stay.
    if (m_running)
        return;
    m_running = true;
    m_reader = std::move(reader);
    m_accumulator.reset();
    m_ratesCleared = false;
    m_lastSampleAt.reset();
    spawnDetached(readOnce());
    // A connection made while the window is away starts at the background rate.
    const bool background = m_lifecycle && isBackground(m_lifecycle->state());
    startTimer(background ? backgroundInterval : foregroundInterval);
    if (m_lifecycle)
        m_lifecycleConnection = QObject::connect(m_lifecycle.get(), &AppLifecycle::stateChanged,
                                                 [this](AppLifecycleState state) { followLifecycle(state); });
}

void StatsService::stop()
{
    m_running = false;
    QObject::disconnect(m_lifecycleConnection);
    m_timer.reset();
    m_accumulator.reset();
    m_ratesCleared = false;
    m_reader = {};
    m_lastSampleAt.reset();
    // Both listeners are dropped as well, so they have to be set again for the next run.
    m_sampleListener = {};
    m_tickListener = {};
    // A pending read leaves at its alive check without clearing this flag; left set, it would
    // block all reads of the next run.
    m_reading = false;
    // A read still waiting for the engine reports nothing when it returns.
    m_alive.reset();
}

void StatsService::pause()
{
    if (m_running)
        startTimer(backgroundInterval);
}

QCoro::Task<void> StatsService::resume()
{
    if (!m_running)
        co_return;
    // The background timer stops first, one read is made without speeds, and only then does the
    // one-second timer start. The token is tested before m_running because the object may be gone
    // after the await.
    m_timer.reset();
    const AliveToken alive = m_alive.token();
    co_await readOnce(false);
    if (alive && m_running)
        startTimer(foregroundInterval);
}

bool StatsService::isBackground(AppLifecycleState state)
{
    return state == AppLifecycleState::paused || state == AppLifecycleState::hidden;
}

void StatsService::followLifecycle(AppLifecycleState state)
{
    // Coming back matters only at the background rate, so moving between inactive and resumed
    // causes no extra read.
    if (isBackground(state))
        pause();
    else if ((state == AppLifecycleState::resumed || state == AppLifecycleState::inactive)
             && m_interval == backgroundInterval)
        spawnDetached(resume());
}

void StatsService::startTimer(std::chrono::seconds period)
{
    // The interval is also the shortest elapsed time that readOnce uses.
    m_interval = period;
    m_timer = m_timers->startPeriodic(period, [this] { spawnDetached(readOnce()); });
}

QCoro::Task<void> StatsService::readOnce(bool emitSpeed)
{
    // A tick that arrives during a slow read is dropped, not queued.
    if (!m_reader || m_reading)
        co_return;
    m_reading = true;
    const AliveToken alive = m_alive.token();
    std::optional<XrayTraffic> counters;
    try {
        counters = co_await m_reader();
    } catch (...) {
        counters.reset();
    }
    if (!alive)
        co_return;
    m_reading = false;
    const SysMicros now = Clock::current().now();
    if (!counters) {
        if (m_tickListener)
            m_tickListener(std::nullopt, std::nullopt);
        // The exchange reports absent rates only for the first of several failed reads in a row,
        // while the tick above goes out for each.
        if (!std::exchange(m_ratesCleared, true) && m_sampleListener)
            m_sampleListener(std::nullopt, std::nullopt, m_accumulator.totalUp(), m_accumulator.totalDown());
        co_return;
    }
    const double intervalSeconds = double(m_interval.count());
    // The elapsed time is at least one interval: at 1 s, reads 0.4 s apart count as 1 s. Failed
    // reads do not move m_lastSampleAt, so a good read 4 s after the last good one is spread over
    // 4 s.
    const double elapsed = m_lastSampleAt
        ? std::max(intervalSeconds, std::chrono::duration<double>(now - *m_lastSampleAt).count())
        : intervalSeconds;
    const double upBefore = m_accumulator.upRate();
    const double downBefore = m_accumulator.downRate();
    const bool emitted = m_accumulator.sample(*counters, emitSpeed, elapsed);
    m_lastSampleAt = now;
    if (!emitted)
        co_return;
    const double up = m_accumulator.upRate();
    const double down = m_accumulator.downRate();
    // The exchange stands first so that the flag is cleared even when the rates changed too; after
    // a gap the sample goes out even with equal rates.
    if ((std::exchange(m_ratesCleared, false) || up != upBefore || down != downBefore) && m_sampleListener)
        m_sampleListener(up, down, m_accumulator.totalUp(), m_accumulator.totalDown());
    if (m_tickListener)
        m_tickListener(up, down);
}

}  // namespace marvu
