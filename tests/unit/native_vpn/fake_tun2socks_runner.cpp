/*
 * Simulates tun2socks processes for the session tests without starting anything. The runner keeps
 * a shared record for each started process, and the handles it gives out act on that record under
 * the runner's one mutex. However a process ends, by request, by force or by itself, it goes
 * through one function that marks the record, drops the TUN link and wakes the waiters. Steps are
 * written to the journal, so tests can compare their order with that of the other fakes.
 */
#include "fake_tun2socks_runner.h"

#include <cerrno>
#include <system_error>

namespace marvu {

// A handle on a shared record; several may refer to the same process. It keeps a reference to the
// runner and must not outlive it.
class FakeTun2socksProcess final : public Process {
public:
    FakeTun2socksProcess(FakeTun2socksRunner &runner, std::shared_ptr<FakeTun2socksRunner::Simulated> process, bool records)
        : m_runner(runner), m_process(std::move(process)), m_records(records)
    {
    }

    // Needs no lock, because the id is set before the first handle exists and does not change
    // afterwards.
    int id() const override { return m_process->id; }

    bool waitForExit(std::chrono::milliseconds limit) override
    {
        std::unique_lock lock(m_runner.m_mutex);
        // The mutex is released during the wait, so another thread can end the process. The
        // predicate covers an end that came before the wait as well as spurious wake-ups; false
        // means the limit ran out.
        return m_process->endedChanged.wait_for(lock, limit, [this] { return m_process->ended; });
    }

    std::optional<int> exitCode() const override
    {
        std::lock_guard lock(m_runner.m_mutex);
        return m_process->ended ? std::optional<int>(0) : std::nullopt;
    }

    bool requestStop() override
    {
        std::lock_guard lock(m_runner.m_mutex);
        // Recorded before the check for an ended process, so a request that comes too late still
        // shows in the journal.
        if (m_records)
            m_runner.m_journal.record("tun2socks: stop request");
        if (m_process->ended)
            return false;
        // A process that ignores the request keeps running, yet the answer is true, since the
        // request reached it. Only terminate() or endByItself() ends it then.
        if (!m_process->ignoresStop)
            m_runner.end(*m_process);
        return true;
    }

    bool terminate() override
    {
        std::lock_guard lock(m_runner.m_mutex);
        if (m_records)
            m_runner.m_journal.record("tun2socks: terminate");
        if (m_process->ended)
            return false;
        m_runner.end(*m_process);
        return true;
    }

    std::optional<std::filesystem::path> executablePath() const override
    {
        std::lock_guard lock(m_runner.m_mutex);
        return m_process->ended ? std::nullopt : std::optional(m_process->program);
    }

private:
    FakeTun2socksRunner &m_runner;
    std::shared_ptr<FakeTun2socksRunner::Simulated> m_process;
    const bool m_records;  // the registered handle records; a watch handle only waits
};

FakeTun2socksRunner::FakeTun2socksRunner(FakeNetworkConfig &network, FakeJournal &journal)
    : m_network(network), m_journal(journal)
{
}

void FakeTun2socksRunner::setBehaviour(Behaviour behaviour)
{
    std::lock_guard lock(m_mutex);
    m_behaviour = behaviour;
}

void FakeTun2socksRunner::setOnStart(std::function<void()> onStart)
{
    std::lock_guard lock(m_mutex);
    m_onStart = std::move(onStart);
}

void FakeTun2socksRunner::endByItself()
{
    std::lock_guard lock(m_mutex);
    // Does nothing when no process was started or the newest has already ended.
    if (!m_processes.empty())
        end(*m_processes.back());
}

int FakeTun2socksRunner::runningCount() const
{
    std::lock_guard lock(m_mutex);
    int running = 0;
    for (const auto &process : m_processes)
        running += process->ended ? 0 : 1;
    return running;
}

// Failed starts are in the list too, as start() adds the entry before it throws.
std::vector<ProcessSpec> FakeTun2socksRunner::starts() const
{
    std::lock_guard lock(m_mutex);
    return m_starts;
}

void FakeTun2socksRunner::end(Simulated &process)
{
    // Without this check a second end of an old process would remove the link of a newer one,
    // since both use the same name.
    if (process.ended)
        return;
    process.ended = true;
    if (process.ownsDevice)
        m_network.removeLink("marvu");
    process.endedChanged.notify_all();
}

std::unique_ptr<Process> FakeTun2socksRunner::start(const ProcessSpec &processSpec)
{
    std::function<void()> onStart;
    Behaviour behaviour;
    {
        // Copies what it needs and lets go of the mutex, so the hook may block or call the
        // runner's own methods without a deadlock.
        std::lock_guard lock(m_mutex);
        m_starts.push_back(processSpec);
        m_journal.record("tun2socks: start");
        onStart = m_onStart;
        behaviour = m_behaviour;
    }
    // Thrown after the attempt is recorded but before the hook, the device and the process record,
    // so a failed start leaves nothing running.
    if (behaviour.startError != 0)
        throw std::system_error(behaviour.startError, std::generic_category(), "posix_spawn " + processSpec.program.string());
    if (onStart)
        onStart();

    auto process = std::make_shared<Simulated>();
    process->program = processSpec.program;
    process->ignoresStop = behaviour.ignoresStop;
    process->ownsDevice = behaviour.createsDevice;
    if (behaviour.createsDevice)
        m_network.addLink("marvu", true);
    std::lock_guard lock(m_mutex);
    process->id = m_nextId++;
    m_processes.push_back(process);
    return std::make_unique<FakeTun2socksProcess>(*this, process, true);
}

void FakeTun2socksRunner::startDetached(const ProcessSpec &processSpec)
{
    // Detached starts are not simulated; a test that reaches one gets this error.
    throw std::system_error(ENOSYS, std::generic_category(), "start detached " + processSpec.program.string());
}

std::unique_ptr<Process> FakeTun2socksRunner::find(int processId)
{
    std::lock_guard lock(m_mutex);
    for (const auto &process : m_processes) {
        // Ended processes are found as well, and waiting on such a handle returns at once.
        // processIds() lists only running ones.
        if (process->id == processId)
            return std::make_unique<FakeTun2socksProcess>(*this, process, false);
    }
    return nullptr;
}

std::vector<int> FakeTun2socksRunner::processIds()
{
    std::lock_guard lock(m_mutex);
    std::vector<int> ids;
    for (const auto &process : m_processes) {
        if (!process->ended)
            ids.push_back(process->id);
    }
    return ids;
}

}  // namespace marvu
