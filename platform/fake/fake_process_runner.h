#pragma once

#include "platform/process_runner.h"

#include <functional>
#include <map>

namespace marvu {

// Scripted behaviour of a fake program or process.
struct FakeProgram {
    int startError = 0;  // errno that start() fails with; 0 lets it start
    int exitCode = 0;
    bool exitCodeUnreadable = false;  // the OS cannot tell how it ended
    bool runsUntilTerminated = false;  // never ends by itself
    bool survivesTerminate = false;
};

// Decides how one start of a program behaves; may leave files behind as the real program would.
using FakeProgramScript = std::function<FakeProgram(const ProcessSpec &processSpec)>;

// A ProcessRunner that starts nothing: programs behave as scripted and every start, wait and termination
// is recorded. Programs that were not scripted fail to start with ENOENT.
class FakeProcessRunner final : public ProcessRunner {
public:
    struct Start {
        ProcessSpec processSpec;
        bool detached = false;
    };

    struct ProcessState {
        int id = 0;
        std::filesystem::path executable;
        FakeProgram behaviour;
        bool child = false;
        bool ended = false;
        bool stopRequested = false;  // asked to stop; a fake program ends only when terminated
        bool terminated = false;
        std::vector<std::chrono::milliseconds> waits;
    };

    FakeProcessRunner();

    void setProgram(const std::filesystem::path &program, FakeProgram behaviour);
    void setProgramScript(const std::filesystem::path &program, FakeProgramScript script);
    // A process that exists before the code under test looks for it (not a child of the runner).
    void addRunningProcess(int processId, const std::filesystem::path &executable, FakeProgram behaviour = {});

    const std::vector<Start> &starts() const { return m_starts; }
    const std::vector<int> &terminatedIds() const { return *m_terminatedIds; }
    // Every process seen so far, started or added, by id.
    const ProcessState &process(int processId) const { return *m_processes.at(processId); }

    std::unique_ptr<Process> start(const ProcessSpec &processSpec) override;
    void startDetached(const ProcessSpec &processSpec) override;
    std::unique_ptr<Process> find(int processId) override;
    std::vector<int> processIds() override;

private:
    std::shared_ptr<ProcessState> launch(const ProcessSpec &processSpec, bool detached);

    std::map<std::filesystem::path, FakeProgramScript> m_programs;
    std::map<int, std::shared_ptr<ProcessState>> m_processes;
    std::shared_ptr<std::vector<int>> m_terminatedIds;
    std::vector<Start> m_starts;
    int m_nextChildId = 1000;
};

}  // namespace marvu
