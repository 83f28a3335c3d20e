#pragma once

#include "fake_journal.h"
#include "platform/network_config.h"

#include <map>
#include <mutex>

namespace marvu {

// An in-memory network: links, addresses and a main routing table that answer as the kernel does
// (EEXIST, ENODEV, ENETDOWN, ESRCH). Every change is recorded in the journal as "net: ..."; reads are not.
class FakeNetworkConfig final : public NetworkConfig {
public:
    enum class Operation { SetLinkUp, AddAddress, DeleteAddress, ListRoutes, AddRoute, DeleteRoute, RemoveStaleTunLink };

    struct Address {
        int interfaceIndex;
        IpAddress address;
        int prefixLength;
        friend bool operator==(const Address &, const Address &) = default;
    };

    explicit FakeNetworkConfig(FakeJournal *journal = nullptr);

    // Test setup; not recorded. Returns the new index. A physical link comes up at once; a TUN device
    // starts down, as tun2socks leaves it, and routes on it need setLinkUp first.
    int addLink(const std::string &name, bool isTun = false);
    void removeLink(const std::string &name);
    void seedRoute(const RouteRow &row);
    // The next calls of the operation answer these errno values in turn; 0 lets a call proceed.
    void failNext(Operation operation, std::vector<int> errorNumbers);
    // An added address shows as usable only from this many looks on, like one still being set up.
    void confirmAddressesAfterLooks(int looks);

    std::vector<RouteRow> routes() const;
    std::vector<Address> addresses() const;
    std::vector<std::string> calls() const;

    std::optional<int> linkIndex(const std::string &name) override;
    bool isLinkUp(int interfaceIndex) override;
    NetStatus setLinkUp(int interfaceIndex) override;
    NetStatus addAddress(int interfaceIndex, const IpAddress &address, int prefixLength) override;
    NetStatus deleteAddress(int interfaceIndex, const IpAddress &address, int prefixLength) override;
    bool hasUsableAddress(int interfaceIndex, const IpAddress &address) override;
    NetResult<std::vector<RouteRow>> listRoutes(IpFamily family) override;
    NetStatus addRoute(const RouteRow &row) override;
    NetStatus deleteRoute(const RouteRow &row) override;
    NetResult<bool> removeStaleTunLink(const std::string &name) override;

private:
    struct Link {
        int index;
        bool isTun;
        bool up = false;
    };

    void record(const std::string &call);
    // The scripted errno for this call, or 0.
    int scriptedError(Operation operation);
    const Link *findLink(int interfaceIndex) const;
    void forgetLink(int interfaceIndex);

    FakeJournal *m_journal;
    mutable std::mutex m_mutex;
    std::map<std::string, Link> m_links;
    int m_nextIndex = 1;
    std::vector<Address> m_addresses;
    std::vector<RouteRow> m_routes;
    std::map<Operation, std::vector<int>> m_failures;
    std::vector<std::string> m_calls;
    int m_looksBeforeConfirmation = 0;
    std::map<std::pair<int, std::string>, int> m_addressLooks;
};

}  // namespace marvu
