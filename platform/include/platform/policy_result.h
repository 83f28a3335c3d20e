#pragma once

#include <string>
#include <utility>

namespace marvu {

// Outcome of a change made through a system tool (resolver manager, firewall).
class PolicyResult {
public:
    enum class Status {
        Done,
        NotAvailable,  // the system has no such manager; callers log it once and go on
        Failed,
    };

    static PolicyResult done() { return PolicyResult(Status::Done, {}); }
    static PolicyResult notAvailable(std::string message) { return PolicyResult(Status::NotAvailable, std::move(message)); }
    static PolicyResult failed(std::string message) { return PolicyResult(Status::Failed, std::move(message)); }

    Status status() const { return m_status; }
    bool ok() const { return m_status == Status::Done; }
    // Names the operation and what went wrong; empty when done.
    const std::string &message() const { return m_message; }

private:
    PolicyResult(Status status, std::string message) : m_status(status), m_message(std::move(message)) {}

    Status m_status;
    std::string m_message;
};

}  // namespace marvu
