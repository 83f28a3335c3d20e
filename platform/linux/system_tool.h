#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace marvu {

// One run of a system tool, started by absolute path (never a search), in a process group of its own,
// with a bound on its run time. A tool still running at the bound is killed with its whole group.
class SystemTool {
public:
    struct Outcome {
        bool started = false;
        bool timedOut = false;
        int exitCode = -1;  // -1 when it did not exit normally
        std::string errorOutput;

        bool succeeded() const { return started && !timedOut && exitCode == 0; }
        // "<tool> <first argument>: <what happened>", for messages naming the operation.
        std::string describeFailure(const std::string &operation) const;
    };

    SystemTool(std::string path, std::chrono::milliseconds timeout);

    const std::string &path() const { return m_path; }
    // Whether the path names an executable file.
    bool isPresent() const;
    Outcome run(const std::vector<std::string> &arguments, const std::string &input = {}) const;

private:
    std::string m_path;
    std::chrono::milliseconds m_timeout;
};

}  // namespace marvu
