#pragma once

#include "models/app_update_manifest.h"
#include "models/updater_result.h"
#include "services/http_cancellation.h"
#include "services/http_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace marvu {

class AuthService;
class LoggerService;
class PackageDownloadClient;
class PreferencesStore;
class UpdateHost;
class UrlLauncher;

// The application's side of the self-update: fetching the offer (signed in or anonymously), the
// download of a direct offer with its checks, the pending-update record and its report after the
// next sign-in, and the store page of a store offer. Checks never fail: every failure is the none
// manifest. Owned by a shared pointer: work under way keeps the service alive.
class AppUpdateService : public std::enable_shared_from_this<AppUpdateService> {
public:
    static constexpr std::chrono::milliseconds anonymousCheckTimeout{10000};
    static constexpr std::chrono::milliseconds handOverPause{200};

    static const QString pendingExpectedVersionKey;
    static const QString pendingFromVersionKey;
    static const QString pendingExpectedShaKey;

    // Fraction done, bytes received and bytes expected, counting a resumed file's earlier bytes.
    using ProgressCallback = std::function<void(double fraction, qint64 received, qint64 total)>;

    struct Environment {
        std::shared_ptr<AuthService> auth;
        // Makes the plain client of the anonymous check (no token, no application headers).
        std::function<std::unique_ptr<HttpClient>()> makePlainClient;
        // Holds the pending update between the download and the next start.
        std::shared_ptr<PreferencesStore> preferences;
        std::shared_ptr<UpdateHost> host;
        std::shared_ptr<UrlLauncher> urlLauncher;
        // Private to this user: the package must not lie where another user can swap it.
        QString packageFolder;

        // The per-user cache folder's "updates".
        static QString standardPackageFolder();
    };

    explicit AppUpdateService(Environment environment);
    ~AppUpdateService();

    QCoro::Task<AppUpdateManifest> checkOnLaunch();
    QCoro::Task<AppUpdateManifest> checkAnonymous();
    QCoro::Task<void> reportPendingHealthPing();

    // The verified package file. Throws UpdateInstallException, UpdateSignatureException,
    // UpdateMirrorsExhaustedException or a file-system error.
    QCoro::Task<QString> downloadAndVerify(AppUpdateManifest manifest, std::shared_ptr<HttpCancellation> cancellation,
                                           ProgressCallback onProgress);
    void markExpectedVersion(const AppUpdateManifest &manifest);
    // Throws UpdateInstallException when there is no link or the launcher refuses it.
    void openStore(const AppUpdateManifest &manifest);

    UpdateHost &host() const { return *m_environment.host; }
    // The package file of a version code, inside the package folder.
    QString packagePath(qint64 versionCode) const;

private:
    QCoro::Task<void> downloadFromMirror(QString mirror, QString file, std::optional<qint64> sizeBytes,
                                         std::shared_ptr<HttpCancellation> cancellation, ProgressCallback onProgress);

    Environment m_environment;
    std::unique_ptr<PackageDownloadClient> m_downloads;
};

// The installer's last verdict, read from ".updates/last-result.json" in the install folder and
// deleted; none when there is no readable verdict. Warnings go to `log` under "Update". Never throws.
QCoro::Task<std::optional<UpdaterResult>> consumeUpdaterResult(QString installFolder, LoggerService &log);
// The same for the running program's folder and the application log.
QCoro::Task<std::optional<UpdaterResult>> consumeUpdaterResult();

}  // namespace marvu
