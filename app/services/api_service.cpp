/*
 * Fetches node lists and decides what the caller gets when that fails. The signed-in list goes
 * through readNodeList to the secure store and to the caller, with the user's stored copy as the
 * fallback; the preview list falls back to an empty one. Each coroutine copies the shared pointers
 * it uses into its own frame before it suspends.
 */
#include "services/api_service.h"

#include "services/auth_expired_exception.h"
#include "services/auth_service.h"
#include "services/secure_store.h"
#include "utils/debug_line.h"
#include "utils/exception_text.h"
#include "utils/json_type_error.h"

namespace marvu {
namespace {

struct NodeList {
    QList<Server> servers;
    QString raw;  // the list as the backend sent it, re-encoded
};

NodeList readNodeList(const QByteArray &utf8)
{
    const Json body = parseJson(utf8, QStringLiteral("node list"));
    if (!body.is_object())
        throw JsonTypeError("fetchServers: the answer is not a JSON object");
    // "servers" is read only when "nodes" is missing or null; an empty "nodes" array is a valid
    // answer and is kept.
    auto nodes = body.find("nodes");
    if (nodes == body.end() || nodes->is_null())
        nodes = body.find("servers");
    if (nodes == body.end() || !nodes->is_array())
        throw JsonTypeError("fetchServers: no node list in the answer");
    // Only the array is dumped, not the whole answer, because loadFromCache expects a bare JSON
    // list.
    return NodeList{Server::listFromJson(*nodes), QString::fromUtf8(nodes->dump())};
}

}  // namespace

ApiService::ApiService(std::shared_ptr<AuthService> auth, std::shared_ptr<SecureStore> store)
    : m_auth(std::move(auth)), m_store(std::move(store))
{
}

QString ApiService::cacheKey(const QString &userId)
{
    // The user's id is part of the key, so one account's fallback cannot give another account's
    // list.
    return QStringLiteral("cached_servers_") + userId;
}

QCoro::Task<QList<Server>> ApiService::fetchServers(QString userId)
{
    const std::shared_ptr<AuthService> auth = m_auth;
    const std::shared_ptr<SecureStore> store = m_store;
    // Stays empty after a status other than 200 or a logged error; both then lead to the cache.
    std::optional<NodeList> fetched;
    try {
        const HttpResponse response = co_await auth->authenticatedGet(QStringLiteral("/nodes/connect"));
        debugLine(QStringLiteral("[ApiService] Status: %1").arg(response.status));
        if (response.status == 200)
            fetched = readNodeList(response.body);
    } catch (const AuthExpiredException &) {
        // Passed on so that the catch-all below does not hide an expired sign-in behind a cached
        // list.
        throw;
    } catch (...) {
        debugLine(QStringLiteral("[ApiService] fetchServers error: ") + exceptionText(std::current_exception()));
    }
    // Runs after the handlers because co_await is not allowed inside a catch block. Errors from
    // reading the cache therefore reach the caller.
    if (!fetched)
        co_return co_await loadFromCache(userId);
    // A failed write costs only the offline copy, so the fetched list is still returned.
    try {
        co_await store->write(cacheKey(userId), fetched->raw);
    } catch (...) {
        debugLine(QStringLiteral("[ApiService] caching the node list failed: ") + exceptionText(std::current_exception()));
    }
    co_return fetched->servers;
}

QCoro::Task<QList<Server>> ApiService::fetchPreviewNodes()
{
    const std::shared_ptr<AuthService> auth = m_auth;
    try {
        const HttpResponse response = co_await auth->publicGet(QStringLiteral("/nodes/preview"));
        if (response.status != 200)
            co_return QList<Server>();
        const Json body = parseJson(response.body, QStringLiteral("preview list"));
        if (!body.is_object())
            throw JsonTypeError("fetchPreviewNodes: the answer is not a JSON object");
        // There is no "servers" fallback here, and a missing "nodes" gives an empty list instead
        // of an error.
        const auto nodes = body.find("nodes");
        co_return nodes == body.end() ? QList<Server>() : Server::listFromJson(*nodes);
    } catch (...) {
        debugLine(QStringLiteral("[ApiService] fetchPreviewNodes error: ") + exceptionText(std::current_exception()));
    }
    co_return QList<Server>();
}

QCoro::Task<QList<Server>> ApiService::loadFromCache(QString userId)
{
    const std::shared_ptr<SecureStore> store = m_store;
    const std::optional<QString> cached = co_await store->read(cacheKey(userId));
    if (!cached)
        co_return QList<Server>();
    const Json list = parseJson(cached->toUtf8(), QStringLiteral("cached node list"));
    if (!list.is_array())
        throw JsonTypeError("cached node list: not a JSON list");
    co_return Server::listFromJson(list);
}

QCoro::Task<void> ApiService::forgetUser(QString userId)
{
    const std::shared_ptr<SecureStore> store = m_store;
    try {
        co_await store->remove(cacheKey(userId));
    } catch (...) {
        debugLine(QStringLiteral("[ApiService] forgetting the cached list failed: ")
                  + exceptionText(std::current_exception()));
    }
}

}  // namespace marvu
