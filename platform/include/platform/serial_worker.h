#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace marvu {

// Runs jobs one after another on a thread of its own, in the order they were posted, so that no two of
// them overlap. A job that throws is logged and the next one runs.
class SerialWorker {
public:
    // Throws std::system_error when no thread can be started.
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    // Any thread. False when the job was dropped because finish() had begun.
    bool post(std::function<void()> job);
    // Posts the job and waits until it has run, at most `limit`; true when it has. Not from a job.
    bool runAndWait(std::function<void()> job, std::chrono::milliseconds limit);
    // Runs the jobs still queued, then ends the thread. Safe to call again.
    void finish();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_finishing = false;
    std::thread m_thread;
};

}  // namespace marvu
