#pragma once

#include "main/app_bootstrap.h"
#include "main/crash_reporter.h"
#include "services/diagnostic_service.h"
#include "utils/alive_flag.h"
#include "utils/completer.h"

#include <QObject>
#include <QPointer>
#include <QQuickView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace marvu {

class LoggerService;
class MirrorService;
class SecureStore;

// The build-configuration check: an error text for a build that is set up wrongly, none otherwise.
// This build has nothing to compare yet.
std::optional<QString> runBuildGuard();

// The module's start, in order: the log and its "launch" line, notifications, the error hooks (QML
// exceptions, exceptions escaping into the event loop, failures of tasks nobody awaits), the build
// check, then the root view, or the build-mismatch view when the check reports a text. The secure
// store is chosen after the view is shown, without a nested event loop; then the upload of earlier
// runs' crash files starts (not awaited) and the root view gets its root scope. The hooks stay until
// the boot goes.
class AppBoot {
public:
    struct Settings {
        LoggerService *log = nullptr;
        DiagnosticService::Environment diagnostics;
        AppBootstrap::Settings bootstrap;
        std::function<std::optional<QString>()> buildGuard = runBuildGuard;
    };

    static Settings standardSettings();

    explicit AppBoot(Settings settings);
    ~AppBoot();
    AppBoot(const AppBoot &) = delete;
    AppBoot &operator=(const AppBoot &) = delete;

    // Whether a root view could be shown.
    bool start(QQuickView &view);

    // The crash-upload mirror set, apart from the one of the state container; loaded on every call.
    QCoro::Task<std::shared_ptr<MirrorService>> diagnosticMirrors();

private:
    void installErrorHooks(QQuickView &view);
    static bool showBuildMismatch(QQuickView &view, const QString &errorText);
    QCoro::Task<> finishStart(QPointer<QQuickView> view, bool attachRoot);

    Settings m_settings;
    // Settled once the store is chosen; crash uploads wait for it, since they read the mirror list.
    Completer<std::shared_ptr<SecureStore>> m_secureStore;
    std::shared_ptr<MirrorService> m_diagnosticMirrors;
    std::unique_ptr<CrashReporter> m_crashReporter;
    QObject m_hookContext;
    AliveFlag m_alive;
};

}  // namespace marvu
