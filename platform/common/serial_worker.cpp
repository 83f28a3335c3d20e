/*
 * Runs posted jobs one at a time, in order, on a thread of its own. Callers add to a queue under
 * m_mutex and wake run(), which takes jobs out until finish() has been called and the queue is
 * empty.
 */
#include "platform/serial_worker.h"

#include <platform/crash_handler.h>

#include <QDebug>

#include <exception>
#include <future>
#include <memory>

namespace marvu {

// The thread uses the mutex, condition, queue and flag at once, so those members must be
// constructed before m_thread.
SerialWorker::SerialWorker() : m_thread([this] { run(); }) {}

SerialWorker::~SerialWorker()
{
    finish();
}

bool SerialWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finishing)
            return false;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

bool SerialWorker::runAndWait(std::function<void()> job, std::chrono::milliseconds limit)
{
    // Shared with the job, which may still run after the caller has given up at the limit.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    const bool posted = post([job = std::move(job), done] {
        try {
            job();
        } catch (...) {
            // Releases the waiter even when the job throws, so true means it ran, not that it
            // succeeded; run() logs the error.
            done->set_value();
            throw;
        }
        done->set_value();
    });
    return posted && ran.wait_for(limit) == std::future_status::ready;
}

void SerialWorker::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
    }
    m_wake.notify_one();
    // A job may call finish() itself, and a thread cannot join itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void SerialWorker::run()
{
    const CrashHandler::ThreadStack signalStack;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_finishing || !m_jobs.empty(); });
            // Checked instead of m_finishing, so jobs accepted before finish() still run.
            if (m_jobs.empty())
                return;
            // Moved out so that the job runs unlocked and can call post().
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        try {
            job();
        } catch (const std::exception &error) {
            qWarning("SerialWorker: a job failed: %s", error.what());
        } catch (...) {
            qWarning("SerialWorker: a job failed");
        }
    }
}

}  // namespace marvu
