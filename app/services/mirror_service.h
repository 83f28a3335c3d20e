#pragma once

#include "models/mirror_config.h"
#include "services/http_client.h"
#include "services/secure_store.h"
#include "utils/alive_flag.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace marvu {

// The built-in API base addresses, in their fixed order (from the build configuration).
QStringList defaultMirrors();
// The first built-in base: used on its own by callers without a mirror list.
QString primaryApiBase();

// `list` with `base` moved to the front, the others keeping their order; the same list when `base`
// is empty, absent or already first.
QStringList preferHostFirst(const QStringList &list, const QString &base);

// The ordered list of API base addresses ("mirrors"), active first, and the signed mirror list
// adopted last. The request failover reports each mirror's outcome here; the list is refreshed
// from the mirrors themselves (directly or through a given client) and can be replaced by a
// recovery code the user pastes. Failures are swallowed and reported by debug lines; only an
// unexpected error inside `refreshConfig` reaches the caller.
//
// Persisted in the secure store: "mirror_config_v2" (the adopted signed list) and
// "mirror_active_v1" (the last base that answered). Main thread only. Work still running when the
// service is destroyed ends at its next step without touching it.
class MirrorService {
public:
    // Fetches a signed list from a recovery source; none when it has nothing.
    using RendezvousFetch = std::function<QCoro::Task<std::optional<MirrorConfig>>()>;

    static constexpr int maxPendingFailoverHosts = 10;

    // Without a client the service makes a default one of its own, which `dispose` closes.
    explicit MirrorService(std::shared_ptr<SecureStore> store, std::shared_ptr<HttpClient> client = nullptr);
    MirrorService(const MirrorService &) = delete;
    MirrorService &operator=(const MirrorService &) = delete;

    // The first mirror; the primary base when the list is empty.
    QString getActiveBaseUrl() const;
    QStringList mirrors() const { return m_mirrors; }
    qint64 configVersion() const { return m_configVersion; }

    // Moves `base` to the end of the list; with `trackFailover` its host joins the pending
    // failover hosts (at most ten). A base that is not in the list changes nothing.
    void markFailed(const QString &base, bool trackFailover = true);
    // Moves `base` to the front and remembers it as the last answering mirror.
    QCoro::Task<> markSucceeded(QString base);

    // Host names of mirrors that failed since the last clear, in the order they failed.
    QStringList pendingFailoverHosts() const { return m_failedHosts; }
    void clearPendingFailovers() { m_failedHosts.clear(); }

    // Restores the stored signed list and the last answering mirror; does nothing once a list
    // has been adopted.
    QCoro::Task<> load();
    // Looks for a newer signed list on the mirrors, through `via` when given (the proxy route)
    // or the service's own client (the direct route). One refresh per route at a time: a second
    // call on a busy route completes at once. `rendezvousFetch` runs only when no mirror answered.
    QCoro::Task<> refreshConfig(std::shared_ptr<HttpClient> via = nullptr, RendezvousFetch rendezvousFetch = {});
    // Adopts a list that is newer than the current one and validly signed.
    QCoro::Task<bool> adoptConfig(MirrorConfig config);
    // Adopts a validly signed list pasted as a recovery code (JSON, or JSON in base64), whatever
    // its version.
    QCoro::Task<bool> importSignedConfig(QString text);

    // Closes the service's own client; a given client stays open.
    void dispose();

private:
    QCoro::Task<> refreshRoute(std::shared_ptr<HttpClient> client, RendezvousFetch rendezvousFetch);
    QCoro::Task<> persistConfig(const MirrorConfig &config, const QString &operation);

    std::shared_ptr<SecureStore> m_store;
    std::shared_ptr<HttpClient> m_client;
    bool m_ownsClient;
    QStringList m_mirrors;
    qint64 m_configVersion = 0;
    bool m_refreshingDirect = false;
    bool m_refreshingViaProxy = false;
    std::optional<QString> m_lastPersistedActive;
    QStringList m_failedHosts;
    AliveFlag m_alive;
};

}  // namespace marvu
