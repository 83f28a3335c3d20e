#pragma once

#include "fake_journal.h"
#include "platform/ipv6_leak_guard.h"

#include <mutex>
#include <vector>

namespace marvu {

// Holds whether the guard is on and records "guard: enable <link>" / "guard: disable".
class FakeIpv6LeakGuard final : public Ipv6LeakGuard {
public:
    explicit FakeIpv6LeakGuard(FakeJournal *journal = nullptr);

    // Every later enable or disable answers this (and changes nothing unless it is done).
    void setResult(PolicyResult result);
    std::vector<std::string> calls() const;

    PolicyResult enable(const std::string &tunLinkName) override;
    PolicyResult disable() override;
    bool isEnabled() override;

private:
    void record(const std::string &call);

    FakeJournal *m_journal;
    mutable std::mutex m_mutex;
    PolicyResult m_result = PolicyResult::done();
    bool m_enabled = false;
    std::vector<std::string> m_calls;
};

}  // namespace marvu
