/*
 * Checks for an update, downloads and verifies its package, and later reports how the installation
 * went. A manifest from either check goes on to downloadAndVerify, which tries its mirrors in
 * turn, or to openStore. markExpectedVersion leaves values in the preferences that
 * reportPendingHealthPing later compares with the running build and removes. The free
 * consumeUpdaterResult functions work on a verdict file in the install folder and do not need the
 * service. The checks answer none on an error, while downloading, opening the store and marking
 * throw.
 */
#include "services/app_update_service.h"

#include "services/auth_service.h"
#include "services/logger_service.h"
#include "services/no_follow_file.h"
#include "services/package_download_client.h"
#include "services/preferences_store.h"
#include "services/store_files.h"
#include "services/system/open_external_url.h"
#include "services/update_host.h"
#include "services/update_install_exception.h"
#include "services/update_mirrors_exhausted_exception.h"
#include "services/update_signature_exception.h"
#include "utils/build_config.h"
#include "utils/debug_line.h"

#include <platform/sha256_file.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrlQuery>

namespace marvu {
namespace {

const QString updateTag = QStringLiteral("Update");

// Describes the running build; both manifest checks send the same query.
QString manifestQuery()
{
    const BuildConfig &build = BuildConfig::current();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), build.platform);
    query.addQueryItem(QStringLiteral("channel"), build.distributionChannel);
    query.addQueryItem(QStringLiteral("versionCode"), QString::number(build.versionCode));
    return query.toString(QUrl::FullyEncoded);
}

AppUpdateManifest manifestOf(const QByteArray &body)
{
    return AppUpdateManifest::fromJson(parseJson(body, QStringLiteral("manifest")));
}

QString hexDigest(const Sha256Digest &digest)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size())).toHex());
}

// The kind of a file failure by name, as the warnings report it.
QString fileErrorName(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::ReadError: return QStringLiteral("ReadError");
    case QFileDevice::OpenError: return QStringLiteral("OpenError");
    case QFileDevice::RemoveError: return QStringLiteral("RemoveError");
    case QFileDevice::PermissionsError: return QStringLiteral("PermissionsError");
    case QFileDevice::ResourceError: return QStringLiteral("ResourceError");
    default: return QStringLiteral("FileError");
    }
}

// A missing file or a symbolic link counts as 0 bytes, so the size of a link's target is never
// taken for download progress.
qint64 existingLength(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() && !info.isSymLink() ? info.size() : 0;
}

}  // namespace

const QString AppUpdateService::pendingExpectedVersionKey = QStringLiteral("update_pending_expected_version");
const QString AppUpdateService::pendingFromVersionKey = QStringLiteral("update_pending_from_version");
const QString AppUpdateService::pendingExpectedShaKey = QStringLiteral("update_pending_expected_sha");

QString AppUpdateService::Environment::standardPackageFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
}

AppUpdateService::AppUpdateService(Environment environment)
    : m_environment(std::move(environment)), m_downloads(std::make_unique<PackageDownloadClient>())
{
}

AppUpdateService::~AppUpdateService() = default;

QString AppUpdateService::packagePath(qint64 versionCode) const
{
    // The version is part of the name, so a partial package is continued only for the same
    // version: 42 gives "marvu-42.zip".
    return QDir(m_environment.packageFolder).filePath(QStringLiteral("marvu-%1.zip").arg(versionCode));
}

QCoro::Task<AppUpdateManifest> AppUpdateService::checkOnLaunch()
{
    // Keeps the service alive until the coroutine ends, as members are used after suspensions; it
    // must already be owned by a shared_ptr.
    const std::shared_ptr<AppUpdateService> self = shared_from_this();
    try {
        const QString path = QStringLiteral("/app-version/manifest?") + manifestQuery();
        const HttpResponse response = co_await m_environment.auth->authenticatedGet(path);
        if (response.status == 200)
            co_return manifestOf(response.body);
        // 426 is HTTP's Upgrade Required, so the manifest is then asked for at the anonymous
        // endpoint. Other statuses are logged and end in none.
        if (response.status == 426)
            co_return co_await checkAnonymous();
        debugLine(QStringLiteral("[AppUpdateService] manifest non-200: ") + QString::number(response.status));
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[AppUpdateService] checkOnLaunch error: ") + QString::fromUtf8(error.what()));
    }
    co_return AppUpdateManifest::none;
}

QCoro::Task<AppUpdateManifest> AppUpdateService::checkAnonymous()
{
    const std::shared_ptr<AppUpdateService> self = shared_from_this();
    try {
        // The client belongs to this one check and lives in the coroutine frame until the answer
        // has arrived.
        const std::unique_ptr<HttpClient> client = m_environment.makePlainClient();
        HttpRequest request;
        request.url = QUrl(BuildConfig::current().defaultBaseUrl + QStringLiteral("/app-version/manifest/anonymous?") +
                           manifestQuery());
        request.timeout = anonymousCheckTimeout;
        const HttpResponse response = co_await client->send(std::move(request));
        // Any other status gives none without a log line.
        if (response.status == 200)
            co_return manifestOf(response.body);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[AppUpdateService] checkAnonymous error: ") + QString::fromUtf8(error.what()));
    }
    co_return AppUpdateManifest::none;
}

QCoro::Task<void> AppUpdateService::reportPendingHealthPing()
{
    const std::shared_ptr<AppUpdateService> self = shared_from_this();
    const std::shared_ptr<PreferencesStore> store = m_environment.preferences;
    if (!store)
        co_return;
    // This key alone decides whether a report is pending; the other two only add detail to it.
    const std::optional<qint64> expected = store->getInt(pendingExpectedVersionKey);
    if (!expected)
        co_return;
    const qint64 from = store->getInt(pendingFromVersionKey).value_or(0);
    const std::optional<QString> sha = store->getString(pendingExpectedShaKey);
    const BuildConfig &build = BuildConfig::current();
    QString outcome = QStringLiteral("success");
    // The running version decides. For an update from 110 to 120, running 120 or later is a
    // success, still running 110 is install_failed, and running 115 is version_mismatch.
    if (*expected > build.versionCode)
        outcome = from == build.versionCode ? QStringLiteral("install_failed") : QStringLiteral("version_mismatch");
    Json body = Json::object();
    body["platform"] = jsonString(build.platform);
    body["fromVersionCode"] = from;
    body["toVersionCode"] = *expected;
    if (sha)
        body["expectedSha256"] = jsonString(*sha);
    body["outcome"] = jsonString(outcome);
    try {
        const QString path = QStringLiteral("/app-version/health-ping");
        co_await m_environment.auth->authenticatedPost(path, std::move(body));
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[AppUpdateService] health-ping failed: ") + QString::fromUtf8(error.what()));
    }
    // Reported at most once, also when the report did not arrive.
    for (const QString &key : {pendingExpectedVersionKey, pendingFromVersionKey, pendingExpectedShaKey}) {
        // Each key has its own try, so one failed removal does not leave the others behind.
        try {
            store->remove(key);
        } catch (const std::exception &error) {
            debugLine(QStringLiteral("[AppUpdateService] health-ping failed: ") + QString::fromUtf8(error.what()));
        }
    }
}

QCoro::Task<QString> AppUpdateService::downloadAndVerify(AppUpdateManifest manifest,
                                                         std::shared_ptr<HttpCancellation> cancellation,
                                                         ProgressCallback onProgress)
{
    const std::shared_ptr<AppUpdateService> self = shared_from_this();
    // The refusals down to the signature check come before the folder, the routes or the network
    // are touched.
    if (manifest.channel != UpdateChannel::direct)
        throw UpdateInstallException(QStringLiteral("downloadAndVerify called for non-direct channel"));
    if (manifest.mirrors.isEmpty())
        throw UpdateInstallException(QStringLiteral("manifest has no mirrors"));
    if (!manifest.sha256 || manifest.sha256->isEmpty())
        throw UpdateInstallException(QStringLiteral("manifest missing sha256"));
    // The digest check further down proves only that the package is the one the manifest names, so
    // the manifest itself has to be verified first.
    if (!manifest.verifySignature()) {
        debugLine(QStringLiteral("[AppUpdateService] manifest signature verification FAILED (v%1) — refusing update")
                      .arg(manifest.versionCode.value_or(0)));
        throw UpdateSignatureException();
    }
    store_files::ensurePrivateFolder(m_environment.packageFolder, QStringLiteral("prepare the update folder"));
    const QString file = packagePath(*manifest.versionCode);

    // Remembers whether there are routes to take down afterwards. Failing to add them is logged,
    // and the download is still tried.
    bool routesAdded = true;
    try {
        co_await m_environment.host->addUpdateBypassRoutes(manifest.mirrors);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[AppUpdateService] addUpdateBypassRoutes failed: ") + QString::fromUtf8(error.what()));
        routesAdded = false;
    }

    // hexDigest gives lower-case digits, so an upper-case digest in the manifest would otherwise
    // never match.
    const QString expected = manifest.sha256->toLower();
    QStringList notes;
    bool verified = false;
    // Mirrors are tried in manifest order until one gives the right digest; an error or a mismatch
    // is noted and the next one gets its turn. They share one file, so what a failed mirror left
    // is removed first. as_const keeps the loop from detaching the shared list.
    for (const QString &mirror : std::as_const(manifest.mirrors)) {
        try {
            co_await downloadFromMirror(mirror, file, manifest.sizeBytes, cancellation, onProgress);
            // A link or other special file at this path is not hashed but counts as a failure of
            // this mirror.
            if (!isPlainFile(file))
                throw std::runtime_error(("read " + file + ": not a plain file").toStdString());
            // The digest covers the whole file, including bytes that an earlier attempt left and
            // this one continued.
            const QString actual = hexDigest(Sha256OfFile(QFile::encodeName(file).toStdString()));
            if (actual == expected) {
                verified = true;
                break;
            }
            notes.append(mirror + QStringLiteral(": sha mismatch (got ") + actual + u')');
            // A wrong file of full size would make downloadFromMirror return at once for the next
            // mirror, which would then never be asked. If the removal fails, the handler below
            // adds a second note and tries it again.
            if (!QFile::remove(file))
                throw std::runtime_error(("delete " + file + ": failed").toStdString());
        } catch (const std::exception &error) {
            notes.append(mirror + QStringLiteral(": ") + QString::fromUtf8(error.what()));
            QFile::remove(file);
        }
    }

    // Done before the throw below, so the routes are taken down after failure as well as success.
    // An error here is only logged and does not discard a verified package.
    if (routesAdded) {
        try {
            co_await m_environment.host->removeUpdateBypassRoutes();
        } catch (const std::exception &error) {
            debugLine(QStringLiteral("[AppUpdateService] removeUpdateBypassRoutes failed: ") +
                      QString::fromUtf8(error.what()));
        }
    }
    // The notes tell the caller why the mirrors failed, in the order they were tried.
    if (!verified)
        throw UpdateMirrorsExhaustedException(notes);
    co_return file;
}

QCoro::Task<void> AppUpdateService::downloadFromMirror(QString mirror, QString file, std::optional<qint64> sizeBytes,
                                                       std::shared_ptr<HttpCancellation> cancellation,
                                                       ProgressCallback onProgress)
{
    // The length already on disk is the offset from which the download continues. It can show that
    // the package is complete only when the manifest gives a size.
    const qint64 existing = existingLength(file);
    if (sizeBytes && existing >= *sizeBytes)
        co_return;  // a whole package left by an earlier attempt; the digest decides
    const std::shared_ptr<AppUpdateService> self = shared_from_this();
    // Named: GCC 12 destroys temporaries inside a co_await operand twice.
    const PackageDownloadClient::ProgressCallback progress = [existing, onProgress](qint64 received,
                                                                                    std::optional<qint64> total) {
        // Without a positive total there is no fraction to report, and dividing by it would be
        // meaningless.
        if (!onProgress || !total || *total <= 0)
            return;
        // The client's counts are taken to cover only the rest of the file. With 40 bytes on disk
        // and 15 of 60 received, the caller gets 55 of 100, a fraction of 0.55.
        const qint64 done = received + existing;
        const qint64 whole = *total + existing;
        onProgress(double(done) / double(whole), done, whole);
    };
    const QUrl url(mirror);
    co_await m_downloads->download(url, file, existing, cancellation, progress);
}

void AppUpdateService::markExpectedVersion(const AppUpdateManifest &manifest)
{
    PreferencesStore *store = m_environment.preferences.get();
    // Unlike in reportPendingHealthPing, a missing store is an error here, because the expected
    // version could not be recorded.
    if (!store)
        throw std::runtime_error("mark the expected update version: no preferences store");
    if (manifest.versionCode)
        store->setInt(pendingExpectedVersionKey, *manifest.versionCode);
    // The version being left is stored so that the report can tell an install that changed nothing
    // from one that ended at another version.
    store->setInt(pendingFromVersionKey, BuildConfig::current().versionCode);
    if (manifest.sha256)
        store->setString(pendingExpectedShaKey, *manifest.sha256);
}

void AppUpdateService::openStore(const AppUpdateManifest &manifest)
{
    if (!manifest.storeUrl || manifest.storeUrl->isEmpty())
        throw UpdateInstallException(QStringLiteral("storeUrl missing in manifest"));
    // A refused launch comes back as false and becomes an exception here, so the caller handles it
    // like a missing address.
    if (!openExternalUrl(*manifest.storeUrl, *m_environment.urlLauncher))
        throw UpdateInstallException(QStringLiteral("Could not launch store URL: ") + *manifest.storeUrl);
}

// Hands out the updater's verdict once, by deleting the file before its text is parsed; text that
// cannot be parsed is therefore not read again. The folder is a copy owned by the coroutine, while
// the log is a reference and must outlive the call.
QCoro::Task<std::optional<UpdaterResult>> consumeUpdaterResult(QString installFolder, LoggerService &log)
{
    QFile verdict(QDir(installFolder).filePath(QStringLiteral(".updates/last-result.json")));
    // Having no verdict is the ordinary case and is not logged.
    if (!verdict.exists())
        co_return std::nullopt;
    if (!verdict.open(QIODevice::ReadOnly)) {
        log.w(updateTag, QStringLiteral("could not read updater verdict (%1)").arg(fileErrorName(verdict.error())));
        co_return std::nullopt;
    }
    const QString text = QString::fromUtf8(verdict.readAll());
    // readAll cannot signal a failure in its return value, so the error state has to tell a broken
    // read from a short file. The verdict then stays on disk for another call.
    if (verdict.error() != QFileDevice::NoError) {
        log.w(updateTag, QStringLiteral("could not read updater verdict (%1)").arg(fileErrorName(verdict.error())));
        co_return std::nullopt;
    }
    verdict.close();
    // A failed removal does not withhold the verdict; the next call may just return it again.
    if (!verdict.remove()) {
        log.w(updateTag, QStringLiteral("could not clear updater verdict, may re-report (%1)")
                             .arg(fileErrorName(verdict.error())));
    }
    co_return parseUpdaterResult(text);
}

QCoro::Task<std::optional<UpdaterResult>> consumeUpdaterResult()
{
    // The folder of the running executable is taken as the install folder.
    co_return co_await consumeUpdaterResult(QCoreApplication::applicationDirPath(), LoggerService::instance());
}

}  // namespace marvu
