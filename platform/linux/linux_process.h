#pragma once

#include "platform/process_runner.h"

#include "unique_fd.h"

namespace marvu {

// A process addressed through a pidfd, so a reused id never redirects a wait or a signal.
// A child of ours is reaped by the wait that sees it end, or in the background once its handle goes.
class LinuxProcess final : public Process {
public:
    enum class Relation { Child, Foreign };

    LinuxProcess(int processId, UniqueFd pidfd, Relation relation, bool leadsGroup);
    ~LinuxProcess() override;

    int id() const override;
    bool waitForExit(std::chrono::milliseconds limit) override;
    std::optional<int> exitCode() const override;
    bool requestStop() override;
    bool terminate() override;
    std::optional<std::filesystem::path> executablePath() const override;

private:
    void reap();
    bool signal(int signalNumber);

    int m_processId;
    UniqueFd m_pidfd;
    Relation m_relation;
    bool m_leadsGroup;
    bool m_ended = false;
    bool m_reaped = false;
    std::optional<int> m_exitCode;
};

// Reaps an ended child of ours on a thread of its own and closes its pidfd, so nobody has to wait.
void ReapInBackground(UniqueFd pidfd);

// True when the pidfd reports its process ended within `limit`.
bool PidfdSignalsExit(int pidfd, std::chrono::milliseconds limit);

}  // namespace marvu
