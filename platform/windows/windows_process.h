#pragma once

#include "platform/process_runner.h"

#include "windows/unique_handle.h"

namespace marvu {

// A process addressed through its handle, so a reused id never redirects a wait or a termination.
// A child of ours runs in a job object of its own: terminating it ends everything it started as well,
// with exit code 1. A process of someone else's is ended alone, with exit code 0.
class WindowsProcess final : public Process {
public:
    enum class Relation { Child, Foreign };

    WindowsProcess(UniqueHandle process, UniqueHandle job, Relation relation, bool leadsGroup);

    int id() const override;
    bool waitForExit(std::chrono::milliseconds limit) override;
    std::optional<int> exitCode() const override;
    bool requestStop() override;
    bool terminate() override;
    std::optional<std::filesystem::path> executablePath() const override;

private:
    bool hasEnded() const;

    UniqueHandle m_process;
    UniqueHandle m_job;
    Relation m_relation;
    bool m_leadsGroup;
    std::optional<int> m_exitCode;
};

}  // namespace marvu
