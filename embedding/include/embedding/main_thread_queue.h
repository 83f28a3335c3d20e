#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace marvu {

// Runs functions on the thread that created the queue (the main thread), in the order they were
// posted, from any thread. Posting never runs the function inline, not even on the main thread.
// After close() nothing more runs; functions still waiting are dropped.
//
// The queue keeps its own list under a std::mutex and only wakes the main thread through Qt, so the
// hand-over between threads is visible to ThreadSanitizer.
class MainThreadQueue {
public:
    static std::shared_ptr<MainThreadQueue> create();
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue &) = delete;
    MainThreadQueue &operator=(const MainThreadQueue &) = delete;

    void post(std::function<void()> function);
    // Main thread only.
    void close();
    bool isMainThread() const;

private:
    class Waker;

    MainThreadQueue();
    void runPosted();

    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_posted;
    bool m_wakeupPending = false;
    bool m_closed = false;
    std::unique_ptr<Waker> m_waker;
};

}  // namespace marvu
