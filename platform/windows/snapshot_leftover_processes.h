#pragma once

#include "platform/leftover_processes.h"

#include <windows.h>
#include <tlhelp32.h>

#include <chrono>

namespace marvu {

// LeftoverProcesses from a snapshot of the system's processes. A process is matched through the handle
// it is then ended with, so an id reused meanwhile is never ended. Paths compare as Windows compares
// them: ignoring case, with "/" and "\" alike.
class SnapshotLeftoverProcesses final : public LeftoverProcesses {
public:
    // The process functions used, so tests can stand in for the snapshot.
    struct Calls {
        decltype(&::CreateToolhelp32Snapshot) createSnapshot;
        decltype(&::Process32FirstW) processFirst;
        decltype(&::Process32NextW) processNext;
        decltype(&::OpenProcess) openProcess;
        decltype(&::QueryFullProcessImageNameW) queryImageName;
        decltype(&::TerminateProcess) terminateProcess;
        decltype(&::WaitForSingleObject) waitForSingleObject;
        decltype(&::CloseHandle) closeHandle;
        decltype(&::GetCurrentProcessId) currentProcessId;

        static Calls system();
    };

    // A terminated process has this long to be gone before it is not counted.
    static constexpr std::chrono::milliseconds kExitWait{3000};

    SnapshotLeftoverProcesses();
    explicit SnapshotLeftoverProcesses(Calls calls);

    std::vector<int> find(const std::string &executablePath) override;
    // Windows has no polite stop for a program without a window: each match is terminated with exit
    // code 0 and counted once it has ended.
    int terminate(const std::string &executablePath) override;

private:
    // Calls visit(handle, id) for every other process started from the path, with a handle open for
    // termination and synchronisation.
    template <typename Visit>
    void forEachMatch(const std::string &executablePath, Visit visit);

    Calls m_calls;
};

}  // namespace marvu
