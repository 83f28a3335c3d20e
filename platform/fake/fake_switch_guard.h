#pragma once

#include "fake_journal.h"
#include "platform/switch_guard.h"

#include <mutex>
#include <vector>

namespace marvu {

// Holds whether the guard is up and records "switch guard: raise <link> <addresses>" / "switch guard: lower".
class FakeSwitchGuard final : public SwitchGuard {
public:
    explicit FakeSwitchGuard(FakeJournal *journal = nullptr);

    std::vector<std::string> calls() const;
    bool isRaised() const;

    PolicyResult raise(const std::string &tunLinkName, const std::vector<IpAddress> &passing) override;
    PolicyResult lower() override;

private:
    void record(const std::string &call);

    FakeJournal *m_journal;
    mutable std::mutex m_mutex;
    bool m_raised = false;
    std::vector<std::string> m_calls;
};

}  // namespace marvu
