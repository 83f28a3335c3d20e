#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marvu {

// What to start. Programs are given by absolute path and never looked up on a search path.
struct ProcessSpec {
    std::filesystem::path program;
    std::vector<std::string> arguments;  // after the program name
    std::filesystem::path workingFolder;  // empty: the caller's
    std::filesystem::path outputFile;  // standard output and error, created or truncated; empty: discarded
    bool ownProcessGroup = false;  // lead a new process group, so terminate() reaches its helpers too
};

// A running (or ended) process addressed by a handle that stays bound to it even when its id is reused.
class Process {
public:
    virtual ~Process() = default;

    virtual int id() const = 0;

    // Waits until the process has ended or `limit` has passed; true when it has ended.
    virtual bool waitForExit(std::chrono::milliseconds limit) = 0;

    // The exit code once waitForExit() returned true; 128 + the signal number for a process ended by a
    // signal. Known only for processes that the runner started.
    virtual std::optional<int> exitCode() const = 0;

    // Asks the process to end (SIGTERM; to its whole group when it leads one) and returns at once; a
    // process may take its time or refuse. False when nothing could be signalled.
    virtual bool requestStop() = 0;

    // Ends the process at once (its whole group when it leads one). False when nothing could be signalled,
    // for example because it has already ended.
    virtual bool terminate() = 0;

    // The executable the process runs, nullopt when it has ended or cannot be inspected. A file replaced
    // on disk since the start still yields the path it was started from.
    virtual std::optional<std::filesystem::path> executablePath() const = 0;
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Starts a child. Throws std::system_error carrying the OS error when it cannot be started (a
    // relative program path gives EINVAL). A handle dropped before the child ended does not leave a
    // zombie behind.
    virtual std::unique_ptr<Process> start(const ProcessSpec &processSpec) = 0;

    // Starts a program in a session of its own that outlives the caller and is not waited for.
    // Throws like start().
    virtual void startDetached(const ProcessSpec &processSpec) = 0;

    // An existing process by id; nullptr when no process has that id.
    virtual std::unique_ptr<Process> find(int processId) = 0;

    // Ids of the processes running now.
    virtual std::vector<int> processIds() = 0;
};

// The runner of this operating system.
std::unique_ptr<ProcessRunner> CreateSystemProcessRunner();

}  // namespace marvu
