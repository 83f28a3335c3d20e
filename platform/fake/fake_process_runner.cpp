/*
 * Simulates processes in memory, with state shared between the runner and the handles it gives
 * out. A start is recorded, the script registered for the program path is run, and its answer
 * becomes a ProcessState that sits in the runner's map and behind the returned FakeProcess. What
 * the code under test does through a handle is therefore visible through the runner. No clock is
 * involved: a process ends only inside waitForExit(), which decides from the scripted behaviour
 * and an earlier terminate().
 */
#include "fake_process_runner.h"

#include <cerrno>
#include <system_error>

namespace marvu {
namespace {

class FakeProcess final : public Process {
public:
    FakeProcess(std::shared_ptr<FakeProcessRunner::ProcessState> state, std::shared_ptr<std::vector<int>> terminatedIds)
        : m_state(std::move(state)), m_terminatedIds(std::move(terminatedIds))
    {
    }

    int id() const override { return m_state->id; }

    bool waitForExit(std::chrono::milliseconds limit) override
    {
        m_state->waits.push_back(limit);
        // terminate() only sets a flag; its effect shows here. With runsUntilTerminated and
        // survivesTerminate both set, every wait returns false. Without runsUntilTerminated the
        // first wait ends the process, even with a limit of 0 ms.
        const bool killed = m_state->terminated && !m_state->behaviour.survivesTerminate;
        if (m_state->behaviour.runsUntilTerminated && !killed)
            return false;
        m_state->ended = true;
        return true;
    }

    std::optional<int> exitCode() const override
    {
        // No code until a wait has succeeded, and never one for a process added with
        // addRunningProcess(), which is not a child.
        if (!m_state->child || !m_state->ended || m_state->behaviour.exitCodeUnreadable)
            return std::nullopt;
        // A terminated child reports 137, the shell's convention for SIGKILL (9), whatever
        // exitCode was scripted.
        return m_state->terminated ? 128 + 9 : m_state->behaviour.exitCode;
    }

    bool requestStop() override
    {
        m_state->stopRequested = true;
        return !m_state->ended;
    }

    bool terminate() override
    {
        // Recorded before the check, so the list holds attempts, including repeated ones and those
        // on an ended process.
        m_terminatedIds->push_back(m_state->id);
        if (m_state->ended)
            return false;
        m_state->terminated = true;
        return true;
    }

    std::optional<std::filesystem::path> executablePath() const override
    {
        if (m_state->ended)
            return std::nullopt;
        return m_state->executable;
    }

private:
    std::shared_ptr<FakeProcessRunner::ProcessState> m_state;
    std::shared_ptr<std::vector<int>> m_terminatedIds;
};

}  // namespace

FakeProcessRunner::FakeProcessRunner() : m_terminatedIds(std::make_shared<std::vector<int>>()) {}

void FakeProcessRunner::setProgram(const std::filesystem::path &program, FakeProgram behaviour)
{
    m_programs[program] = [behaviour](const ProcessSpec &) { return behaviour; };
}

void FakeProcessRunner::setProgramScript(const std::filesystem::path &program, FakeProgramScript script)
{
    m_programs[program] = std::move(script);
}

void FakeProcessRunner::addRunningProcess(int processId, const std::filesystem::path &executable, FakeProgram behaviour)
{
    auto state = std::make_shared<ProcessState>();
    state->id = processId;
    state->executable = executable;
    state->behaviour = std::move(behaviour);
    m_processes[processId] = std::move(state);
}

std::shared_ptr<FakeProcessRunner::ProcessState> FakeProcessRunner::launch(const ProcessSpec &processSpec, bool detached)
{
    // Recorded before anything can throw, so starts() lists failed starts too.
    m_starts.push_back({processSpec, detached});
    const auto program = m_programs.find(processSpec.program);
    if (program == m_programs.end())
        throw std::system_error(ENOENT, std::generic_category(), "posix_spawn " + processSpec.program.string());
    FakeProgram behaviour = program->second(processSpec);
    if (behaviour.startError != 0)
        throw std::system_error(behaviour.startError, std::generic_category(), "posix_spawn " + processSpec.program.string());

    auto state = std::make_shared<ProcessState>();
    // Child ids count up from 1000. Storing under an id already in the map replaces that entry, so
    // ids given to addRunningProcess() must not collide with them.
    state->id = m_nextChildId++;
    state->executable = processSpec.program;
    state->behaviour = std::move(behaviour);
    state->child = true;
    m_processes[state->id] = state;
    return state;
}

std::unique_ptr<Process> FakeProcessRunner::start(const ProcessSpec &processSpec)
{
    return std::make_unique<FakeProcess>(launch(processSpec, false), m_terminatedIds);
}

void FakeProcessRunner::startDetached(const ProcessSpec &processSpec)
{
    launch(processSpec, true);
}

std::unique_ptr<Process> FakeProcessRunner::find(int processId)
{
    const auto found = m_processes.find(processId);
    if (found == m_processes.end() || found->second->child || found->second->ended)
        return nullptr;
    return std::make_unique<FakeProcess>(found->second, m_terminatedIds);
}

std::vector<int> FakeProcessRunner::processIds()
{
    std::vector<int> ids;
    // Running children are listed too, although find() returns null for them; the map yields ids
    // in ascending order.
    for (const auto &[id, state] : m_processes) {
        if (!state->ended)
            ids.push_back(id);
    }
    return ids;
}

}  // namespace marvu
