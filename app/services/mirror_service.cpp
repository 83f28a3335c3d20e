/*
 * Keeps an ordered list of API bases that outcomes rearrange: a success moves a base to the front,
 * a failure to the end, and callers take the first. A signed list replaces the whole order, either
 * through adoptConfig when it is newer or through importSignedConfig at any version. The
 * coroutines change memory first and write to the store afterwards, so a failed write does not
 * undo the change for this run. After a suspension they test an alive token before they touch a
 * member again.
 */
#include "services/mirror_service.h"

#include "models/mirror_recovery_code.h"
#include "services/http_error.h"
#include "services/qt_http_client.h"
#include "services/request_failure.h"
#include "utils/build_config.h"
#include "utils/canonical_json.h"
#include "utils/debug_line.h"
#include "utils/exception_text.h"
#include "utils/json_type_error.h"

#include <QUrl>

#include <stdexcept>

namespace marvu {
namespace {

const QString ConfigKey = QStringLiteral("mirror_config_v2");
const QString ActiveKey = QStringLiteral("mirror_active_v1");
// Applies to each mirror in turn, so a refresh over three silent mirrors can take about 24 s.
constexpr std::chrono::seconds RefreshTimeout(8);

// Throws on text that is not a JSON object; the signature is not checked here, so callers must
// call verify before they use the result.
MirrorConfig decodeMirrorConfig(const QByteArray &utf8)
{
    const Json json = parseJson(utf8, QStringLiteral("mirror list"));
    if (!json.is_object())
        throw JsonTypeError("mirror list: not a JSON object");
    return MirrorConfig::fromJson(json);
}

// Writes one entry; a failure is reported by the debug line "[MirrorService] <operation> persist
// failed: ..." and answered with false.
QCoro::Task<bool> writeOrReport(std::shared_ptr<SecureStore> store, QString key, QString value, QString operation)
{
    try {
        co_await store->write(key, value);
        co_return true;
    } catch (...) {
        debugLine(QStringLiteral("[MirrorService] %1 persist failed: %2").arg(operation, exceptionText(std::current_exception())));
    }
    co_return false;
}

QString storedForm(const MirrorConfig &config)
{
    return QString::fromUtf8(canonicalJson(config.toJson()));
}

}  // namespace

QStringList defaultMirrors()
{
    return BuildConfig::current().builtInMirrorBases;
}

QString primaryApiBase()
{
    const QStringList bases = defaultMirrors();
    return bases.isEmpty() ? BuildConfig::current().defaultBaseUrl : bases.first();
}

QStringList preferHostFirst(const QStringList &list, const QString &base)
{
    // For [a, b, c] and base c the index is 2 and the result is [c, a, b]; an absent base gives -1
    // and the list comes back unchanged.
    const qsizetype index = base.isEmpty() ? -1 : list.indexOf(base);
    if (index <= 0)
        return list;
    QStringList reordered = list;
    reordered.move(index, 0);
    return reordered;
}

// The client is copied, not moved, because the ownership flag is worked out from the same
// parameter afterwards.
MirrorService::MirrorService(std::shared_ptr<SecureStore> store, std::shared_ptr<HttpClient> client)
    : m_store(std::move(store))
    , m_client(client ? client : std::make_shared<QtHttpClient>())
    , m_ownsClient(!client)
    , m_mirrors(defaultMirrors())
{
}

QString MirrorService::getActiveBaseUrl() const
{
    return m_mirrors.isEmpty() ? primaryApiBase() : m_mirrors.first();
}

void MirrorService::markFailed(const QString &base, bool trackFailover)
{
    const qsizetype index = m_mirrors.indexOf(base);
    if (index < 0)
        return;
    // With [a, b, c], a failure of a gives [b, c, a], so b becomes active and a is tried last.
    m_mirrors.move(index, m_mirrors.size() - 1);
    if (trackFailover) {
        const QUrl url(base);
        const QString host = url.isValid() ? url.host() : QString();
        // A host is noted once, and further hosts are dropped when ten are waiting, until
        // clearPendingFailovers empties the list.
        if (!host.isEmpty() && m_failedHosts.size() < maxPendingFailoverHosts && !m_failedHosts.contains(host))
            m_failedHosts.append(host);
    }
    debugLine(QStringLiteral("[MirrorService] marked failed: %1 → next: %2").arg(base, getActiveBaseUrl()));
}

QCoro::Task<> MirrorService::markSucceeded(QString base)
{
    // Reordered before the write starts, so the next request uses this base whatever the store
    // does.
    m_mirrors = preferHostFirst(m_mirrors, base);
    // Spares a store write on each success while the same mirror keeps answering.
    if (m_lastPersistedActive == base)
        co_return;
    const AliveToken alive = m_alive.token();
    const bool written = co_await writeOrReport(m_store, ActiveKey, base, QStringLiteral("markSucceeded"));
    // A failed write leaves the last persisted base as it was, so the next success writes again.
    if (written && alive)
        m_lastPersistedActive = base;
}

QCoro::Task<> MirrorService::load()
{
    // Versions start to count at 1 here; 0 means that the built-in list is still in use.
    if (m_configVersion >= 1)
        co_return;
    const AliveToken alive = m_alive.token();
    // A local copy, since the second read may run after the service is gone.
    const std::shared_ptr<SecureStore> store = m_store;
    try {
        const std::optional<QString> stored = co_await store->read(ConfigKey);
        if (!alive)
            co_return;
        if (stored) {
            const MirrorConfig config = decodeMirrorConfig(stored->toUtf8());
            // A stored list whose signature does not hold is ignored and the built-in mirrors
            // stay.
            if (config.verify()) {
                m_configVersion = config.version;
                m_mirrors = config.mirrors;
            }
        }
    } catch (...) {
        debugLine(QStringLiteral("[MirrorService] load failed: ") + exceptionText(std::current_exception()));
    }
    // Read separately, so a broken stored list does not lose the preferred base. It comes second
    // because it must reorder the restored list, and a base missing from that list changes
    // nothing.
    try {
        const std::optional<QString> active = co_await store->read(ActiveKey);
        if (alive && active)
            m_mirrors = preferHostFirst(m_mirrors, *active);
    } catch (...) {
        debugLine(QStringLiteral("[MirrorService] load preferred failed: ") + exceptionText(std::current_exception()));
    }
}

QCoro::Task<> MirrorService::refreshConfig(std::shared_ptr<HttpClient> via, RendezvousFetch rendezvousFetch)
{
    // Must be chosen before `via` is moved from below. The reference points into the service,
    // hence the alive test before it is written again.
    bool &refreshing = via ? m_refreshingViaProxy : m_refreshingDirect;
    if (refreshing)
        co_return;
    std::shared_ptr<HttpClient> client = via ? std::move(via) : m_client;
    // Thrown before the flag is set, so the route is not left marked as busy.
    if (!client)
        throw std::logic_error("MirrorService.refreshConfig: the service's own client was closed by dispose");
    refreshing = true;
    const AliveToken alive = m_alive.token();
    // Held back so that the flag is cleared on failure too; otherwise this route would refuse
    // later refreshes.
    std::exception_ptr unexpected;
    try {
        co_await refreshRoute(std::move(client), std::move(rendezvousFetch));
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (alive)
        refreshing = false;
    if (unexpected)
        std::rethrow_exception(unexpected);
}

QCoro::Task<> MirrorService::refreshRoute(std::shared_ptr<HttpClient> client, RendezvousFetch rendezvousFetch)
{
    const AliveToken alive = m_alive.token();
    // Walks the list as it is now; requests meanwhile may reorder the live list.
    const QStringList snapshot = m_mirrors;
    bool reached = false;
    for (const QString &base : snapshot) {
        HttpRequest request;
        request.url = QUrl(base + QStringLiteral("/config/mirrors"));
        request.timeout = RefreshTimeout;
        std::optional<HttpResponse> response;
        // The error is kept and handled after the alive test, since handling it touches members.
        std::exception_ptr failure;
        try {
            response = co_await client->send(std::move(request));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive)
            co_return;
        if (failure) {
            // Errors classed as Other end the walk and reach the caller; the other classes count
            // against the mirror.
            if (classifyRequestFailure(failure) == RequestFailure::Other)
                std::rethrow_exception(failure);
            markFailed(base);
            continue;
        }
        // Set for any HTTP answer, a 500 included, so one answering mirror is enough to skip the
        // rendezvous source.
        reached = true;
        if (response->status != 200) {
            markFailed(base);
            continue;
        }
        MirrorConfig config;
        // An answer that cannot be decoded is passed over without moving the mirror to the end.
        try {
            config = decodeMirrorConfig(response->body);
        } catch (const std::exception &error) {
            debugLine(QStringLiteral("[MirrorService] ") + base + QStringLiteral(" failed: ") + QString::fromUtf8(error.what()));
            continue;
        }
        // An equal version counts as old: with version 7 cached, a mirror reporting 7 is passed
        // over and keeps its place, while 8 goes on to the signature check.
        if (config.version <= m_configVersion) {
            debugLine(QStringLiteral("[MirrorService] ") + base + QStringLiteral(" reports v") + QString::number(config.version)
                      + QStringLiteral(" ≤ cached v") + QString::number(m_configVersion) + QStringLiteral(" — try next"));
            continue;
        }
        if (!config.verify()) {
            debugLine(QStringLiteral("[MirrorService] signature INVALID for v") + QString::number(config.version)
                      + QStringLiteral(" from ") + base);
            markFailed(base);
            continue;
        }
        // The first newer, validly signed list ends the walk; later mirrors are not asked whether
        // they have a higher version.
        co_await adoptConfig(std::move(config));
        co_return;
    }
    // An empty mirror list also leaves `reached` false, so recovery is tried then as well.
    if (reached || !rendezvousFetch)
        co_return;
    try {
        std::optional<MirrorConfig> recovered = co_await rendezvousFetch();
        // The recovered list has had no check here; adoptConfig refuses it if it is not newer or
        // its signature fails.
        if (alive && recovered)
            co_await adoptConfig(std::move(*recovered));
    } catch (...) {
        debugLine(QStringLiteral("[MirrorService] rendezvous recovery failed: ") + exceptionText(std::current_exception()));
    }
}

QCoro::Task<bool> MirrorService::adoptConfig(MirrorConfig config)
{
    if (config.version <= m_configVersion || !config.verify())
        co_return false;
    m_configVersion = config.version;
    // Takes the order of the signed list, so earlier moves by failures and successes are lost.
    m_mirrors = config.mirrors;
    // No member is used after this wait, so no alive token is needed. The result is true even if
    // the write fails: the list then holds for this run only.
    co_await writeOrReport(m_store, ConfigKey, storedForm(config), QStringLiteral("adoptConfig"));
    debugLine(QStringLiteral("[MirrorService] adopted v%1 (%2 mirrors)").arg(config.version).arg(config.mirrors.size()));
    co_return true;
}

QCoro::Task<bool> MirrorService::importSignedConfig(QString text)
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        co_return false;
    const std::optional<MirrorConfig> config = mirrorConfigFromRecoveryCode(code);
    if (!config || !config->verify())
        co_return false;
    // A recovery code may roll back to an older list on purpose: the user chose it.
    m_configVersion = config->version;
    // After a roll-back from version 7 to 3, a later refresh may adopt any validly signed list
    // above 3, so version 7 can return.
    m_mirrors = config->mirrors;
    co_await writeOrReport(m_store, ConfigKey, storedForm(*config), QStringLiteral("importSignedConfig"));
    debugLine(QStringLiteral("[MirrorService] imported 口令 config v%1").arg(config->version));
    co_return true;
}

void MirrorService::dispose()
{
    // A refresh in progress holds its own reference to the client and can finish; a later one on
    // the direct route throws.
    if (m_ownsClient)
        m_client.reset();
}

}  // namespace marvu
