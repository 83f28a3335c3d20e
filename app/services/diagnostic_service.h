#pragma once

#include "models/user.h"
#include "services/diagnostic_vpn_snapshot.h"
#include "services/mirror_service.h"
#include "utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace marvu {

class LoggerService;

enum class BundleKind { autoCrash, userAttached };
enum class CrashUploadDisposition { deletedDelivered, retained, gaveUp };

QString bundleKindName(BundleKind kind);

// Collects what support needs into a gzip-compressed JSON bundle and delivers bundles: attached to a
// ticket, or as a crash report without user action. At start it uploads the crash files earlier runs
// left (the application's "*.crash" files and the host's crash reports), dropping a file after five
// failed attempts. Keeps no state between calls. Crash texts are redacted as log lines are before
// they go into a bundle. Main thread only.
class DiagnosticService {
public:
    struct DeviceFacts {
        QString model;  // the computer's name
        QString osVersion;  // the operating system's product name
    };

    // Where the service reads and writes; standard() is the application's own.
    struct Environment {
        QString bundleFolder;  // private: bundles carry logs, ids and the computer's name
        QString crashFolder;  // the application-support folder's "crashes"
        QString hostDataFolder;  // the host's folder with logs/ and crashes/; empty when unknown
        std::function<DeviceFacts()> readDevice;  // may throw
        LoggerService *log = nullptr;

        static Environment standard();
    };

    struct BundleOptions {
        std::optional<QString> appMode;
        std::optional<QString> nativeCrashText;
        std::optional<QString> prevSessionLog;
        std::optional<Json> stateHistory;  // an array of transitions, newest first
    };

    static constexpr qint64 Tun2socksTailBytes = 32768;
    static constexpr int MaxCrashUploadAttempts = 5;

    explicit DiagnosticService(Environment environment = Environment::standard());

    // The bundle's object, members in their fixed order; missing values are null, never left out.
    Json bundleObject(BundleKind kind, const QString &trigger, const std::optional<User> &user,
                      const DiagnosticVpnSnapshot &vpn, const BundleOptions &options) const;
    // Writes the gzip-compressed bundle as a new private file "diagnostic-<epoch ms>.json.gz" and returns
    // its path; the caller deletes it. Throws std::runtime_error only when it cannot be written.
    QString buildBundle(BundleKind kind, const QString &trigger, const std::optional<User> &user,
                        const DiagnosticVpnSnapshot &vpn, const BundleOptions &options = {}) const;

    // POSTs the bundle to /tickets/<id>/messages/diagnostic with the user's token (not repeated once
    // sent, 30 s per attempt) and returns the created message's JSON object; any answer but 201 fails
    // with "Failed to upload diagnostic (<status>)", transport errors reach the caller as they are.
    QCoro::Task<Json> uploadTicketBundle(QString ticketId, QString bundleFile, QString accessToken,
                                         std::shared_ptr<MirrorService> mirrors) const;
    // POSTs metadata, bundle and (when the file exists) the mini-dump to /crash-reports/bundle without
    // authorization, over the mirrors (15 s per attempt). True for a 2xx answer; never throws.
    QCoro::Task<bool> uploadCrashBundle(QString bundleFile, Json metadata, std::shared_ptr<MirrorService> mirrors,
                                        std::optional<QString> miniDump = std::nullopt) const;
    // Uploads the crash files earlier runs left, one at a time; never throws.
    QCoro::Task<> uploadPendingCrashes(std::shared_ptr<MirrorService> mirrors,
                                       std::optional<QString> prevSessionLog) const;
    CrashUploadDisposition recordCrashUploadOutcome(const QString &crashFile, bool delivered) const;

    // The scrubbed last 32768 bytes of the host's tun2socks log; none when there is none.
    std::optional<QString> readTun2socksLogTail() const;

private:
    struct CrashFolder;

    QCoro::Task<> uploadPendingCrash(QString crashFile, CrashFolder folder,
                                     std::shared_ptr<MirrorService> mirrors, std::optional<QString> prevSessionLog) const;
    DeviceFacts readDevice() const;
    void warn(const QString &message) const;
    void info(const QString &message) const;

    Environment m_environment;
};

}  // namespace marvu
