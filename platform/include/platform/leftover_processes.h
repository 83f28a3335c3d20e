#pragma once

#include <memory>
#include <string>
#include <vector>

namespace marvu {

// Processes left running by an earlier run, recognised by the executable they were started from. A
// binary replaced or deleted since still matches its old path. The calling process is never a match.
class LeftoverProcesses {
public:
    virtual ~LeftoverProcesses() = default;

    // Ids of the processes whose executable is exactly executablePath (absolute).
    virtual std::vector<int> find(const std::string &executablePath) = 0;
    // Ends every such process: a polite stop signal, then a forced kill after a short grace. Returns how
    // many ended.
    virtual int terminate(const std::string &executablePath) = 0;
};

std::unique_ptr<LeftoverProcesses> createSystemLeftoverProcesses();

}  // namespace marvu
