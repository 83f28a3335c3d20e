#pragma once

#include "services/diagnostic_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace marvu {

class LoggerService;
class MirrorService;

// What start-up does with an error nobody handled: one E line in the log, then a crash bundle made and
// uploaded at once as a task of its own. Every error makes its own upload; none waits for another, and
// a failed upload leaves the crash in the log only. Also uploads the crash files earlier runs left.
class CrashReporter {
public:
    // The diagnostic mirror set, loaded before it is handed out.
    using MirrorsSource = std::function<QCoro::Task<std::shared_ptr<MirrorService>>()>;

    CrashReporter(LoggerService &log, DiagnosticService diagnostics, MirrorsSource mirrors);

    // Logs E under `tag` and starts the upload with `trigger`; returns at once.
    void report(const QString &tag, const QString &trigger, const QString &errorText,
                const std::optional<QString> &stackText);

    // The previous run's crash files, uploaded one by one; never fails.
    QCoro::Task<> checkPendingCrashes();

    // {"trigger", "appVersionCode", "reason"}: the reason is the error's first line, redacted.
    static Json autoUploadMetadata(const QString &trigger, const QString &errorText);

private:
    QCoro::Task<> uploadCrash(QString trigger, QString crashText, Json metadata);

    LoggerService &m_log;
    DiagnosticService m_diagnostics;
    MirrorsSource m_mirrors;
};

}  // namespace marvu
