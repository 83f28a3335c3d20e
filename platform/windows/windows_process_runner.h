#pragma once

#include "platform/process_runner.h"

namespace marvu {

// Starts programs with CreateProcessW by absolute path (never a search) and a command line quoted for
// the usual splitting. A child gets no window, standard input from NUL, output and error into the output
// file (or NUL), and inherits those handles only. Each child starts suspended, joins a job object of its
// own and then runs, so whatever it starts belongs to the job as well.
class WindowsProcessRunner final : public ProcessRunner {
public:
    std::unique_ptr<Process> start(const ProcessSpec &processSpec) override;
    void startDetached(const ProcessSpec &processSpec) override;
    std::unique_ptr<Process> find(int processId) override;
    std::vector<int> processIds() override;
};

}  // namespace marvu
