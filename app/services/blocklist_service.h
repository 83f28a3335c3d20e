#pragma once

#include "models/blocklist_config.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <chrono>
#include <memory>

namespace marvu {

class HttpClient;
class SecureStore;

// The signed list of domains to block. A fetched list is adopted only when it reads, is newer than
// the one held and carries a valid signature by a trusted key; it is then stored in the secure store
// under "blocklist_config_v1". Anything else (a failed fetch, another status, a malformed body, an
// old or equal version, a bad signature) leaves the held list as it is. Failures never reach the
// caller; they write at most a debug line.
//
// Must be owned by a shared pointer: a refresh in flight keeps the service alive.
class BlocklistService : public std::enable_shared_from_this<BlocklistService> {
public:
    static constexpr std::chrono::seconds fetchTimeout{8};

    // `client` sends the fetches as they are: no application headers, no failover.
    BlocklistService(std::shared_ptr<SecureStore> store, std::shared_ptr<HttpClient> client,
                     QStringList defaultDomains = {});

    // Restores the stored list, only while none has been adopted; a stored list that does not verify
    // is ignored.
    QCoro::Task<void> load();
    // Asks each base in order for GET <base>/config/blocklist (8 s each) and stops at the first one
    // whose list is adopted. A call while one runs returns at once.
    QCoro::Task<void> refresh(QStringList bases);

    // The domains for the proxy engine's block rule.
    QStringList domains() const { return m_domains; }
    qint64 version() const { return m_version; }

    // The list's domains, or the defaults when it has none.
    static QStringList effectiveDomains(const QStringList &listDomains, const QStringList &defaultDomains);

private:
    QCoro::Task<void> refreshFrom(QStringList bases);
    QCoro::Task<bool> tryBase(QString base);
    void adopt(const BlocklistConfig &config);

    std::shared_ptr<SecureStore> m_store;
    std::shared_ptr<HttpClient> m_client;
    QStringList m_defaultDomains;
    QStringList m_domains;
    qint64 m_version = 0;
    bool m_refreshing = false;
};

}  // namespace marvu
