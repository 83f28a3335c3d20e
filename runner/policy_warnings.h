#pragma once

#include "platform/policy_result.h"

#include <atomic>
#include <functional>
#include <string>

namespace marvu {

// Reports the outcomes of one kind of system-policy change (DNS, or the firewall) that nobody waits
// for: a missing manager once, since it stays missing and the session goes on without it; every
// failure as it happens.
class PolicyWarnings {
public:
    using Warn = std::function<void(const std::string &line)>;

    explicit PolicyWarnings(Warn warn);

    // Any thread.
    void report(const PolicyResult &result);

private:
    Warn m_warn;
    std::atomic<bool> m_unavailableReported{false};
};

}  // namespace marvu
