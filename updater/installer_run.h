#pragma once

#include "install_layout.h"
#include "installer_timings.h"
#include "updater_log.h"
#include "updater_options.h"
#include "updater_stage.h"
#include "verdict_file.h"

#include <cstdint>
#include <string>

namespace marvu {

class ProcessRunner;

// One installation, a single forward pass: wait for the host, copy the package into the updates
// folder, verify that copy, extract it into the staging folder, check what came out, mirror it into
// the install folder, record the verdict and start the host again. The first failure ends the run.
class InstallerRun {
public:
    InstallerRun(UpdaterOptions options, ProcessRunner &runner, InstallerTimings timings = {});

    // The exit code: 0 installed and host started; 1 refused (nothing written) or a step failed.
    int run();

private:
    struct FatalExit {};

    [[noreturn]] void Fatal(const std::string &message, UpdaterStage stage, std::int32_t code);

    void startUp();
    void stagePayload();
    void verifyPayload();
    void prepareStagingFolder();
    void extract();
    void checkStaging();
    void mirror();
    void recordSuccess();
    void relaunch();

    UpdaterOptions m_options;
    ProcessRunner &m_runner;
    InstallerTimings m_timings;
    InstallLayout m_layout;
    UpdaterLog m_log;
    VerdictFile m_verdict;
};

}  // namespace marvu
