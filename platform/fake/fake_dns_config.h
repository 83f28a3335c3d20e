#pragma once

#include "fake_journal.h"
#include "platform/dns_config.h"

#include <map>
#include <mutex>
#include <optional>

namespace marvu {

// Keeps the DNS servers set per link and records "dns: set <link> <servers>" / "dns: revert <link>".
class FakeDnsConfig final : public DnsConfig {
public:
    explicit FakeDnsConfig(FakeJournal *journal = nullptr);

    // Every later call answers this (and changes nothing unless it is done).
    void setResult(PolicyResult result);
    std::optional<std::vector<IpAddress>> serversOf(const std::string &linkName) const;
    std::vector<std::string> calls() const;

    PolicyResult setLinkDns(const std::string &linkName, const std::vector<IpAddress> &servers) override;
    PolicyResult revertLinkDns(const std::string &linkName) override;

private:
    void record(const std::string &call);

    FakeJournal *m_journal;
    mutable std::mutex m_mutex;
    PolicyResult m_result = PolicyResult::done();
    std::map<std::string, std::vector<IpAddress>> m_servers;
    std::vector<std::string> m_calls;
};

}  // namespace marvu
