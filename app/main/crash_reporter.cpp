/*
 * Turns an unhandled error into a log entry and a background upload, and sends the crashes earlier
 * runs left. report() logs first, then spawns uploadCrash(), which loads the mirrors, builds a
 * bundle file, uploads it and deletes it. The spawned task goes on using this object's members
 * after report() has returned, so the reporter must outlive it.
 */
#include "main/crash_reporter.h"

#include "services/log_redaction.h"
#include "services/logger_service.h"
#include "services/mirror_service.h"
#include "utils/build_config.h"
#include "utils/spawn_detached.h"

#include <QFile>

namespace marvu {

CrashReporter::CrashReporter(LoggerService &log, DiagnosticService diagnostics, MirrorsSource mirrors)
    : m_log(log), m_diagnostics(std::move(diagnostics)), m_mirrors(std::move(mirrors))
{
}

void CrashReporter::report(const QString &tag, const QString &trigger, const QString &errorText,
                           const std::optional<QString> &stackText)
{
    m_log.e(tag, errorText, errorText, stackText);
    // No stack gives a crash text that ends with the line feed.
    const QString crashText = errorText + u'\n' + stackText.value_or(QString());
    // The metadata is made from errorText alone: for the error "Boom" with the stack "f()", the
    // crash text holds both on two lines, while the reason comes from "Boom".
    spawnDetached(uploadCrash(trigger, crashText, autoUploadMetadata(trigger, errorText)));
}

Json CrashReporter::autoUploadMetadata(const QString &trigger, const QString &errorText)
{
    Json metadata = Json::object();
    metadata["trigger"] = jsonString(trigger);
    metadata["appVersionCode"] = BuildConfig::current().versionCode;
    // Error texts may quote tokens or answers; the reason leaves the machine redacted.
    metadata["reason"] = jsonString(redactLogMessage(errorText.section(u'\n', 0, 0)));
    return metadata;
}

QCoro::Task<> CrashReporter::checkPendingCrashes()
{
    QCoro::Task<std::shared_ptr<MirrorService>> loading = m_mirrors();
    std::shared_ptr<MirrorService> mirrors = co_await loading;
    // The previous session's log is read only after the mirrors have loaded.
    QCoro::Task<> uploading = m_diagnostics.uploadPendingCrashes(mirrors, m_log.readPreviousSessionLog());
    co_await uploading;
}

// Takes its parameters by value because the task outlives the locals of report() they come from;
// references would dangle after the first suspension.
QCoro::Task<> CrashReporter::uploadCrash(QString trigger, QString crashText, Json metadata)
{
    // Ends silently on any failure: reporting a failed crash report would only make another.
    try {
        QCoro::Task<std::shared_ptr<MirrorService>> loading = m_mirrors();
        std::shared_ptr<MirrorService> mirrors = co_await loading;
        DiagnosticService::BundleOptions options;
        options.nativeCrashText = crashText;
        const QString bundle = m_diagnostics.buildBundle(BundleKind::autoCrash, trigger, std::nullopt, {}, options);
        QCoro::Task<bool> uploading = m_diagnostics.uploadCrashBundle(bundle, std::move(metadata), mirrors);
        co_await uploading;
        // The upload's true or false is not looked at: the bundle file goes after either answer.
        QFile::remove(bundle);
    } catch (...) {
    }
}

}  // namespace marvu
