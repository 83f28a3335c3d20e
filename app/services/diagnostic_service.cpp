/*
 * Assembles a diagnostic bundle as JSON, compresses it into a file and uploads it, either to a
 * support ticket or as a crash report. bundleObject gathers the content and buildBundle writes it;
 * uploadTicketBundle reports failure by throwing, whereas uploadCrashBundle answers false.
 * uploadPendingCrashes takes the crash folders one report at a time and counts failed tries in a
 * file beside each report, so the count survives a restart. Both uploads share the mirror handling
 * in sendOverMirrors.
 */
#include "services/diagnostic_service.h"

#include "services/gzip.h"
#include "services/log_privacy.h"
#include "services/log_redaction.h"
#include "services/logger_service.h"
#include "services/mirror_markers.h"
#include "services/private_file_writer.h"
#include "services/qt_http_client.h"
#include "services/send_with_failover.h"
#include "utils/build_config.h"
#include "utils/canonical_json.h"
#include "utils/clock.h"
#include "utils/debug_line.h"
#include "utils/exception_text.h"
#include "utils/iso_time.h"
#include "utils/service_exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>

namespace marvu {
namespace {

const QString Tag = QStringLiteral("DiagnosticService");
constexpr std::chrono::seconds TicketUploadTimeout(30);
constexpr std::chrono::seconds CrashUploadTimeout(15);
// Appended to the full crash file name, so a.crash is counted in a.crash.attempts, which the
// "*.crash" filter does not match.
const QString AttemptsSuffix = QStringLiteral(".attempts");

// A missing text becomes null rather than "", so a reader can tell it from an empty one.
Json optionalText(const std::optional<QString> &text)
{
    return text ? jsonString(*text) : Json(nullptr);
}

Json quotaOf(const std::optional<User> &user)
{
    if (!user)
        return nullptr;
    Json quota = Json::object();
    quota["bytesUsed"] = user->bytesUsed ? Json(*user->bytesUsed) : Json(nullptr);
    quota["bytesQuota"] = user->bytesQuota ? Json(*user->bytesQuota) : Json(nullptr);
    // A quota below 1 gives no fraction, which also avoids a division by zero. The clamp caps
    // overuse: 25 of 100 bytes gives 0.25, 150 of 100 gives 1.0.
    if (user->bytesUsed && user->bytesQuota && *user->bytesQuota >= 1)
        quota["fraction"] = std::clamp(double(*user->bytesUsed) / double(*user->bytesQuota), 0.0, 1.0);
    else
        quota["fraction"] = nullptr;
    return quota;
}

// The folder the host program keeps its logs and crash reports in.
QString standardHostDataFolder()
{
#ifdef Q_OS_WIN
    const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
    // An empty result means there is no host folder; the crash scan and the tun2socks log read
    // then skip it.
    return localAppData.isEmpty() ? QString() : localAppData + QStringLiteral("/marvu");
#else
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative or unset XDG_DATA_HOME is ignored, as the XDG base directory specification asks,
    // and the default below the home folder is used.
    const QString base = QDir::isAbsolutePath(dataHome) ? QDir::cleanPath(dataHome)
                                                         : QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/marvu");
#endif
}

// The result is ignored, so a file that is already gone, such as a count that was never written,
// is no error.
void quietDelete(const QString &file)
{
    QFile::remove(file);
}

// A missing, unreadable or non-numeric count reads as 0, so the report is tried again rather than
// dropped.
int readAttempts(const QString &attemptsFile)
{
    QFile file(attemptsFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const int attempts = QString::fromUtf8(file.readAll()).trimmed().toInt(&ok);
    return ok ? attempts : 0;
}

std::optional<QByteArray> readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QByteArray readBundle(const QString &bundleFile)
{
    std::optional<QByteArray> bytes = readBytes(bundleFile);
    if (!bytes)
        throw std::runtime_error(("read bundle " + bundleFile + " failed").toStdString());
    return std::move(*bytes);
}

MultipartPart bundlePart(QByteArray bytes)
{
    return MultipartPart::file("bundle", QStringLiteral("diagnostic.json.gz"), "application/gzip", std::move(bytes));
}

// One request over the mirrors when the list has any, else once to the primary base.
QCoro::Task<HttpResponse> sendOverMirrors(std::shared_ptr<MirrorService> mirrors, bool idempotent,
                                          std::chrono::milliseconds timeout, SendToBase send)
{
    // An absent service and an empty list are treated alike. Without mirrors, idempotent and
    // timeout play no part here; the time-out that send puts on its own request is the one that
    // remains.
    if (mirrors && !mirrors->mirrors().isEmpty()) {
        const MirrorMarkers markers = mirrorMarkers(mirrors);
        // Made outside the co_await: GCC 12 destroys a lambda written inside a co_await operand twice.
        QCoro::Task<HttpResponse> sending =
            sendWithFailover([mirrors] { return mirrors->getActiveBaseUrl(); }, int(mirrors->mirrors().size()),
                             idempotent, markers.markFailed, markers.onServerError, markers.markSucceeded,
                             timeout, std::move(send));
        co_return co_await sending;
    }
    co_return co_await send(primaryApiBase());
}

}  // namespace

struct DiagnosticService::CrashFolder {
    QString path;
    QString suffix;
    bool textReports;  // sent as the bundle's native crash text, else as the mini-dump part
};

QString bundleKindName(BundleKind kind)
{
    return kind == BundleKind::autoCrash ? QStringLiteral("autoCrash") : QStringLiteral("userAttached");
}

// Call this after the application name is set, because Qt derives the cache location from it.
DiagnosticService::Environment DiagnosticService::Environment::standard()
{
    Environment environment;
    environment.bundleFolder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/diagnostics");
    environment.crashFolder = appLogDirectory() + QStringLiteral("/crashes");
    environment.hostDataFolder = standardHostDataFolder();
    environment.readDevice = [] { return DeviceFacts{QSysInfo::machineHostName(), QSysInfo::prettyProductName()}; };
    environment.log = &LoggerService::instance();
    return environment;
}

DiagnosticService::DiagnosticService(Environment environment) : m_environment(std::move(environment)) {}

Json DiagnosticService::bundleObject(BundleKind kind, const QString &trigger, const std::optional<User> &user,
                                     const DiagnosticVpnSnapshot &vpn, const BundleOptions &options) const
{
    const BuildConfig &build = BuildConfig::current();
    // Read before the log snapshot below is taken, so a warning about a failed device read can
    // still appear in the bundle.
    const DeviceFacts device = readDevice();

    Json bundle = Json::object();
    bundle["schema"] = 1;
    bundle["kind"] = jsonString(bundleKindName(kind));
    bundle["trigger"] = jsonString(trigger);
    bundle["timestamp"] = jsonString(IsoTime::now().toIsoString());
    bundle["platform"] = jsonString(build.platform);
    bundle["app"] = {{"versionCode", build.versionCode}, {"versionName", jsonString(build.versionName)},
                     {"buildMode", "release"}};
    bundle["device"] = {{"model", jsonString(device.model)}, {"osVersion", jsonString(device.osVersion)}, {"abi", ""}};
    // Crash uploads pass no user, so their bundles have an empty id and the role "free".
    const QString role = user && !user->role.isEmpty() ? user->role : QStringLiteral("free");
    bundle["user"] = {{"id", jsonString(user ? user->id : QString())}, {"role", jsonString(role)}};
    // An absent history becomes an empty array, whereas absent texts become null.
    bundle["vpn"] = {{"status", jsonString(vpn.statusName)},
                     {"selectedServer", optionalText(vpn.selectedServerNameEn)},
                     {"stateHistory", options.stateHistory ? *options.stateHistory : Json::array()}};
    bundle["context"] = {{"appMode", optionalText(options.appMode)}, {"quota", quotaOf(user)}};
    // Crash texts quote exceptions and answers, which may hold tokens: redacted as log lines are.
    std::optional<QString> nativeCrash;
    if (options.nativeCrashText)
        nativeCrash = redactLogMessage(*options.nativeCrashText);
    Json logs = Json::object();
    logs["app"] = jsonString(m_environment.log ? m_environment.log->snapshot() : QString());
    logs["prevSession"] = optionalText(options.prevSessionLog);
    logs["xray"] = optionalText(vpn.proxyEngineLog);
    logs["nativeCrash"] = optionalText(nativeCrash);
    logs["tun2socks"] = optionalText(readTun2socksLogTail());
    bundle["logs"] = std::move(logs);
    return bundle;
}

QString DiagnosticService::buildBundle(BundleKind kind, const QString &trigger, const std::optional<User> &user,
                                       const DiagnosticVpnSnapshot &vpn, const BundleOptions &options) const
{
    const QByteArray raw = QByteArray::fromStdString(bundleObject(kind, trigger, user, vpn, options).dump());
    const QByteArray compressed = gzipCompress(raw);
    const qint64 epochMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::current().now().time_since_epoch()).count();
    // The written file is the caller's to remove; uploadPendingCrash deletes its bundle once the
    // upload has ended.
    const QString file = PrivateFileWriter(m_environment.bundleFolder)
                             .writeNewFile(QStringLiteral("diagnostic-") + QString::number(epochMs),
                                           QStringLiteral(".json.gz"), compressed);
    // Logged after the snapshot was taken, so a bundle does not contain its own size line.
    // Kilobytes are rounded down: 900 bytes show as 0KB.
    info(QStringLiteral("bundle built: %1KB raw \u2192 %2KB gzip").arg(raw.size() / 1024).arg(compressed.size() / 1024));
    return file;
}

QCoro::Task<Json> DiagnosticService::uploadTicketBundle(QString ticketId, QString bundleFile, QString accessToken,
                                                        std::shared_ptr<MirrorService> mirrors) const
{
    // A fresh client for this upload; an attempt abandoned at its time-out keeps it until it ends.
    const auto client = std::make_shared<QtHttpClient>();
    // Read once before sending, so each attempt uploads the same bytes and an unreadable bundle
    // throws before any request is made.
    const QByteArray bytes = readBundle(bundleFile);
    // Percent-encoding keeps a slash in the id from starting another path segment: a/b becomes
    // a%2Fb.
    const QString path = QStringLiteral("/tickets/") + QString::fromLatin1(QUrl::toPercentEncoding(ticketId)) +
                         QStringLiteral("/messages/diagnostic");
    const QByteArray authorization = "Bearer " + accessToken.toUtf8();
    // Everything is captured by value, as an abandoned attempt may outlast this coroutine; the
    // request is built anew for the base it is given.
    const SendToBase send = [client, bytes, path, authorization](QString base) {
        HttpRequest request;
        request.method = QByteArrayLiteral("POST");
        request.url = QUrl(base + path);
        request.headers = {{QByteArrayLiteral("Authorization"), authorization}};
        request.body = MultipartBody{{bundlePart(bytes)}};
        request.timeout = TicketUploadTimeout;
        return client->send(std::move(request));
    };
    // The false marks the request as not idempotent: a POST repeated after it had arrived could
    // add the diagnostic to the ticket twice.
    QCoro::Task<HttpResponse> sending = sendOverMirrors(std::move(mirrors), false, TicketUploadTimeout, send);
    const HttpResponse response = co_await sending;
    if (response.status != 201)
        throw ServiceException(QStringLiteral("Failed to upload diagnostic (%1)").arg(response.status));
    co_return parseJson(response.body, QStringLiteral("diagnostic upload answer"));
}

// Answers false for a refused status as well as for an exception in the body, such as an
// unreadable bundle, so the caller can count both as a failed try.
QCoro::Task<bool> DiagnosticService::uploadCrashBundle(QString bundleFile, Json metadata,
                                                       std::shared_ptr<MirrorService> mirrors,
                                                       std::optional<QString> miniDump) const
{
    try {
        const auto client = std::make_shared<QtHttpClient>();
        MultipartBody body;
        body.parts.append(MultipartPart::field("metadata", canonicalJson(metadata)));
        body.parts.append(bundlePart(readBundle(bundleFile)));
        // A mini-dump that cannot be read is left out and the bundle goes without it.
        if (miniDump) {
            if (std::optional<QByteArray> dump = readBytes(*miniDump))
                body.parts.append(MultipartPart::file("minidump", QStringLiteral("crash.dmp"),
                                                      "application/octet-stream", std::move(*dump)));
        }
        // Carries no Authorization header, so a crash can be uploaded while nobody is signed in.
        const SendToBase send = [client, body](QString base) {
            HttpRequest request;
            request.method = QByteArrayLiteral("POST");
            request.url = QUrl(base + QStringLiteral("/crash-reports/bundle"));
            request.body = body;
            request.timeout = CrashUploadTimeout;
            return client->send(std::move(request));
        };
        // Marked as idempotent, unlike the ticket upload, which tells the failover that a repeat
        // is acceptable.
        QCoro::Task<HttpResponse> sending = sendOverMirrors(std::move(mirrors), true, CrashUploadTimeout, send);
        const HttpResponse response = co_await sending;
        co_return response.status >= 200 && response.status <= 299;
    } catch (...) {
        debugLine(QStringLiteral("[DiagnosticService] uploadCrashBundle failed: ") + exceptionText(std::current_exception()));
    }
    co_return false;
}

// Each report is awaited before the next one starts. A failing report does not stop the rest,
// because uploadPendingCrash catches what is thrown while it handles one.
QCoro::Task<> DiagnosticService::uploadPendingCrashes(std::shared_ptr<MirrorService> mirrors,
                                                      std::optional<QString> prevSessionLog) const
{
    QList<CrashFolder> folders{{m_environment.crashFolder, QStringLiteral(".crash"), true}};
    if (!m_environment.hostDataFolder.isEmpty()) {
#ifdef Q_OS_WIN
        const bool hostWritesText = false;
#else
        // The host's reports on this system are text (signal, address, backtrace), not mini-dumps.
        const bool hostWritesText = true;
#endif
        // The suffix is .dmp on each system, so hostWritesText, not the file name, decides how the
        // report is sent.
        folders.append({m_environment.hostDataFolder + QStringLiteral("/crashes"), QStringLiteral(".dmp"), hostWritesText});
    }
    for (const CrashFolder &folder : folders) {
        if (folder.path.isEmpty())
            continue;
        const QDir dir(folder.path);
        // The names are listed once, so deleting reports in the loop does not disturb it, and a
        // report written meanwhile waits for the next call. A missing folder gives an empty list.
        const QStringList names = dir.entryList({QLatin1Char('*') + folder.suffix}, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            QCoro::Task<> upload = uploadPendingCrash(dir.filePath(name), folder, mirrors, prevSessionLog);
            co_await upload;
        }
    }
}

QCoro::Task<> DiagnosticService::uploadPendingCrash(QString crashFile, CrashFolder folder,
                                                    std::shared_ptr<MirrorService> mirrors,
                                                    std::optional<QString> prevSessionLog) const
{
    try {
        // recordCrashUploadOutcome stores only counts below the limit, so this branch meets a
        // count that came about otherwise, such as one stored under a higher limit.
        if (readAttempts(crashFile + AttemptsSuffix) >= MaxCrashUploadAttempts) {
            quietDelete(crashFile);
            quietDelete(crashFile + AttemptsSuffix);
            co_return;
        }
        const QString name = QFileInfo(crashFile).fileName();
        // Reports ending in .crash are told apart by name: native-1.crash gives "jni_signal",
        // main.crash gives "pellor_uncaught".
        QString trigger;
        if (folder.suffix == QLatin1String(".dmp"))
            trigger = QStringLiteral("windows_seh");
        else
            trigger = name.startsWith(QLatin1String("native-")) ? QStringLiteral("jni_signal")
                                                                : QStringLiteral("pellor_uncaught");
        BundleOptions options;
        options.prevSessionLog = prevSessionLog;
        // A text report travels inside the bundle's logs; a mini-dump is left to the separate
        // upload part chosen further down.
        if (folder.textReports) {
            const std::optional<QByteArray> text = readBytes(crashFile);
            if (!text)
                throw std::runtime_error(("read " + crashFile + " failed").toStdString());
            options.nativeCrashText = QString::fromUtf8(*text);
        }
        const QString bundle = buildBundle(BundleKind::autoCrash, trigger, std::nullopt, {}, options);
        Json metadata = Json::object();
        metadata["appVersionCode"] = BuildConfig::current().versionCode;
        metadata["platform"] = jsonString(BuildConfig::current().platform);
        metadata["device"] = {{"model", ""}};
        metadata["trigger"] = jsonString(trigger);
        metadata["user"] = {{"id", ""}};
        const std::optional<QString> miniDump = folder.textReports ? std::nullopt : std::optional<QString>(crashFile);
        QCoro::Task<bool> uploading = uploadCrashBundle(bundle, std::move(metadata), mirrors, miniDump);
        const bool delivered = co_await uploading;
        // Deleted whatever the outcome, as a later try builds a new bundle from the crash file.
        quietDelete(bundle);
        recordCrashUploadOutcome(crashFile, delivered);
    } catch (...) {
        // Failures before the upload, such as an unreadable report or a bundle that cannot be
        // written, end here without being counted, so the report is kept for the next run.
        debugLine(QStringLiteral("[DiagnosticService] failed to upload crash: ") + exceptionText(std::current_exception()));
    }
}

CrashUploadDisposition DiagnosticService::recordCrashUploadOutcome(const QString &crashFile, bool delivered) const
{
    const QString attemptsFile = crashFile + AttemptsSuffix;
    if (delivered) {
        quietDelete(crashFile);
        quietDelete(attemptsFile);
        return CrashUploadDisposition::deletedDelivered;
    }
    // The failure just seen is included. With a limit of 3, for example, two failures store 1 and
    // 2, and the third deletes the report and its count.
    const int attempts = readAttempts(attemptsFile) + 1;
    if (attempts < MaxCrashUploadAttempts) {
        QFile file(attemptsFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray::number(attempts));
        return CrashUploadDisposition::retained;
    }
    quietDelete(crashFile);
    quietDelete(attemptsFile);
    return CrashUploadDisposition::gaveUp;
}

// A missing host folder or log file is ordinary and stays silent, while a failed open or seek is
// logged as a warning; in each of these cases the bundle holds null.
std::optional<QString> DiagnosticService::readTun2socksLogTail() const
{
    if (m_environment.hostDataFolder.isEmpty())
        return std::nullopt;
    QFile file(m_environment.hostDataFolder + QStringLiteral("/logs/tun2socks.log"));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        warn(QStringLiteral("tun2socks log read failed: ") + file.errorString());
        return std::nullopt;
    }
    const qint64 length = file.size();
    // Only a file longer than the limit needs a seek: with a limit of 100, a log of 250 bytes is
    // read from offset 150.
    if (length > Tun2socksTailBytes && !file.seek(length - Tun2socksTailBytes)) {
        warn(QStringLiteral("tun2socks log read failed: ") + file.errorString());
        return std::nullopt;
    }
    // Bounded by the length measured above, so a log that grows meanwhile does not lengthen the
    // tail.
    const QByteArray tail = file.read(std::min(length, Tun2socksTailBytes));
    // The cut may fall inside a UTF-8 character; fromUtf8 replaces the broken bytes instead of
    // failing.
    return scrubTun2socksTail(QString::fromUtf8(tail));
}

// An absent or throwing reader gives empty facts, so device information cannot keep a bundle from
// being built.
DiagnosticService::DeviceFacts DiagnosticService::readDevice() const
{
    try {
        if (m_environment.readDevice)
            return m_environment.readDevice();
    } catch (...) {
        warn(QStringLiteral("device info failed: ") + exceptionText(std::current_exception()));
    }
    return {};
}

// The logger is optional; without one the message is dropped.
void DiagnosticService::warn(const QString &message) const
{
    if (m_environment.log)
        m_environment.log->w(Tag, message);
}

void DiagnosticService::info(const QString &message) const
{
    if (m_environment.log)
        m_environment.log->i(Tag, message);
}

}  // namespace marvu
