#pragma once

#include "models/server.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace marvu {

class AuthService;
class SecureStore;

// The node lists of the backend: the signed-in account's list (with credentials), kept as a cached
// copy for offline starts, and the public preview for guests. The cached copy holds node
// credentials, so it lives in the secure store under a key of its user and is removed with
// `forgetUser` when that user signs out.
class ApiService {
public:
    ApiService(std::shared_ptr<AuthService> auth, std::shared_ptr<SecureStore> store);

    // GET /nodes/connect. A 200 answer is cached raw for `userId` and read; any other status, and any
    // error but AuthExpiredException (passed on), gives the cached list of `userId`.
    QCoro::Task<QList<Server>> fetchServers(QString userId);
    // GET /nodes/preview without a token; never cached; empty on any failure.
    QCoro::Task<QList<Server>> fetchPreviewNodes();
    // The cached list of `userId`; empty when there is none. Throws JsonFormatError or
    // JsonTypeError for a cache that is not a JSON list.
    QCoro::Task<QList<Server>> loadFromCache(QString userId);
    // Removes the cached list of `userId`; a store failure is logged, never thrown.
    QCoro::Task<void> forgetUser(QString userId);

    static QString cacheKey(const QString &userId);

private:
    std::shared_ptr<AuthService> m_auth;
    std::shared_ptr<SecureStore> m_store;
};

}  // namespace marvu
