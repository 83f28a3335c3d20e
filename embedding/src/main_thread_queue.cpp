#include "embedding/main_thread_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

namespace marvu {

class MainThreadQueue::Waker : public QObject {
public:
    explicit Waker(std::weak_ptr<MainThreadQueue> queue) : m_queue(std::move(queue)) {}

protected:
    // Only the queue posts custom events to its waker. QObject::event dispatches them here, so the
    // event itself, handed over by Qt's own queue, is never read by our code.
    void customEvent(QEvent *) override
    {
        if (const std::shared_ptr<MainThreadQueue> queue = m_queue.lock())
            queue->runPosted();
    }

private:
    std::weak_ptr<MainThreadQueue> m_queue;
};

std::shared_ptr<MainThreadQueue> MainThreadQueue::create()
{
    std::shared_ptr<MainThreadQueue> queue(new MainThreadQueue());
    queue->m_waker = std::make_unique<Waker>(queue);
    return queue;
}

MainThreadQueue::MainThreadQueue() = default;

MainThreadQueue::~MainThreadQueue()
{
    close();
}

bool MainThreadQueue::isMainThread() const
{
    std::lock_guard lock(m_mutex);
    return m_waker && QThread::currentThread() == m_waker->thread();
}

void MainThreadQueue::post(std::function<void()> function)
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return;
    m_posted.push_back(std::move(function));
    if (!m_wakeupPending) {
        m_wakeupPending = true;
        QCoreApplication::postEvent(m_waker.get(), new QEvent(QEvent::User));
    }
}

void MainThreadQueue::close()
{
    std::deque<std::function<void()>> dropped;
    std::unique_ptr<Waker> waker;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        dropped.swap(m_posted);
        waker = std::move(m_waker);
    }
    // The waker may be the object whose event is running right now, so it goes later. The dropped
    // functions are destroyed outside the lock: one may release something that posts again.
    if (waker)
        waker.release()->deleteLater();
}

void MainThreadQueue::runPosted()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        m_wakeupPending = false;
        batch.swap(m_posted);
    }
    for (std::function<void()> &function : batch) {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed)
                return;
        }
        function();
    }
}

}  // namespace marvu
