/*
 * Keeps a held domain list and its version in step with a signed list that comes from the secure
 * store or from the network. Both ways decode the JSON, then demand a valid signature and a
 * version above the held one before anything changes. A refresh tries its bases one after another
 * and stores what it adopts, so that a later load can restore it. The held version starts at 0,
 * meaning no list yet, and only rises.
 */
#include "services/blocklist_service.h"

#include "services/http_client.h"
#include "services/request_failure.h"
#include "services/secure_store.h"
#include "utils/canonical_json.h"
#include "utils/debug_line.h"
#include "utils/exception_text.h"
#include "utils/json_type_error.h"

#include <QStringDecoder>

namespace marvu {
namespace {

const QString StoreKey = QStringLiteral("blocklist_config_v1");

// Checks only the form of a stored or fetched list; the callers still have to test its signature
// and version.
BlocklistConfig decode(const QByteArray &utf8)
{
    const Json json = parseJson(utf8, QStringLiteral("block list"));
    if (!json.is_object())
        throw JsonTypeError("block list: not a JSON object");
    return BlocklistConfig::fromJson(json);
}

// The body as UTF-8, decoded by the charset its content type names (UTF-8 when none or unknown).
QByteArray bodyAsUtf8(const HttpResponse &response)
{
    const QByteArray contentType = response.header("Content-Type");
    const qsizetype at = contentType.toLower().indexOf("charset=");
    if (at < 0)
        return response.body;
    // The offset found in the lowercased copy also fits the original, and 8 is the length of
    // "charset=". From `text/json; charset="UTF-8"; x=1` the steps leave `"UTF-8"; x=1`, then
    // `"UTF-8"`, then `UTF-8`.
    QByteArray charset = contentType.mid(at + 8).trimmed();
    if (const qsizetype end = charset.indexOf(';'); end >= 0)
        charset.truncate(end);
    charset = charset.trimmed();
    if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2)
        charset = charset.mid(1, charset.size() - 2);
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return response.body;
    const QString text = decoder.decode(response.body);
    return text.toUtf8();
}

}  // namespace

BlocklistService::BlocklistService(std::shared_ptr<SecureStore> store, std::shared_ptr<HttpClient> client,
                                   QStringList defaultDomains)
    : m_store(std::move(store)), m_client(std::move(client)), m_defaultDomains(std::move(defaultDomains))
{
}

QStringList BlocklistService::effectiveDomains(const QStringList &listDomains, const QStringList &defaultDomains)
{
    // The two lists are never merged: {a} with the defaults {b, c} gives {a}, and an empty list
    // gives {b, c}.
    return listDomains.isEmpty() ? defaultDomains : listDomains;
}

QCoro::Task<void> BlocklistService::load()
{
    if (m_version >= 1)
        co_return;
    const std::shared_ptr<BlocklistService> self = shared_from_this();
    try {
        const std::optional<QString> stored = co_await self->m_store->read(StoreKey);
        if (!stored)
            co_return;
        const BlocklistConfig config = decode(stored->toUtf8());
        // The version is compared again because a refresh may have adopted a list during the read:
        // a stored version 4 must not replace a version 5 that arrived meanwhile.
        if (config.verify() && config.version > self->m_version) {
            self->m_version = config.version;
            self->m_domains = effectiveDomains(config.domains, self->m_defaultDomains);
        }
    } catch (...) {
        debugLine(QStringLiteral("[BlocklistService] load failed: ") + exceptionText(std::current_exception()));
    }
}

QCoro::Task<void> BlocklistService::refresh(QStringList bases)
{
    if (m_refreshing)
        co_return;
    const std::shared_ptr<BlocklistService> self = shared_from_this();
    self->m_refreshing = true;
    try {
        co_await self->refreshFrom(std::move(bases));
    } catch (...) {
        debugLine(QStringLiteral("[BlocklistService] refresh failed: ") + exceptionText(std::current_exception()));
    }
    // Reached after a failure too, since the catch above swallows it; a flag left set would turn
    // every later refresh into a no-op.
    self->m_refreshing = false;
}

QCoro::Task<void> BlocklistService::refreshFrom(QStringList bases)
{
    // The coroutine owns its copy of the list, so `base` stays valid across each co_await. A base
    // that offers just the held version counts as a miss, so without news every base is asked.
    for (const QString &base : bases) {
        if (co_await tryBase(base))
            co_return;
    }
}

QCoro::Task<bool> BlocklistService::tryBase(QString base)
{
    HttpRequest request;
    request.url = QUrl(base + QStringLiteral("/config/blocklist"));
    request.timeout = fetchTimeout;
    HttpResponse response;
    try {
        response = co_await m_client->send(std::move(request));
    } catch (...) {
        if (classifyRequestFailure(std::current_exception()) == RequestFailure::Other)
            debugLine(QStringLiteral("[BlocklistService] %1 failed: %2").arg(base, exceptionText(std::current_exception())));
        co_return false;
    }
    if (response.status != 200)
        co_return false;
    BlocklistConfig config;
    try {
        config = decode(bodyAsUtf8(response));
    } catch (...) {
        debugLine(QStringLiteral("[BlocklistService] %1 failed: %2").arg(base, exceptionText(std::current_exception())));
        co_return false;
    }
    // With version 5 held, a fetched 5 ends here and a 6 goes on to the signature check.
    if (config.version <= m_version)
        co_return false;
    if (!config.verify()) {
        debugLine(QStringLiteral("[BlocklistService] signature INVALID v%1 from %2").arg(config.version).arg(base));
        co_return false;
    }
    // Adopted before the write, so the list takes effect even when storing it fails; the result is
    // then still true and the remaining bases are not asked.
    adopt(config);
    try {
        co_await m_store->write(StoreKey, QString::fromUtf8(canonicalJson(config.toJson())));
    } catch (...) {
        debugLine(QStringLiteral("[BlocklistService] storing v%1 failed: %2")
                      .arg(config.version)
                      .arg(exceptionText(std::current_exception())));
    }
    debugLine(QStringLiteral("[BlocklistService] adopted v%1 (%2 domains)").arg(config.version).arg(config.domains.size()));
    co_return true;
}

void BlocklistService::adopt(const BlocklistConfig &config)
{
    m_version = config.version;
    m_domains = effectiveDomains(config.domains, m_defaultDomains);
}

}  // namespace marvu
