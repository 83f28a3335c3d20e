/*
 * Starts the client: logging and error hooks come first, then a view is shown, and a coroutine
 * finishes the work that needs the secure store. That coroutine completes m_secureStore, which
 * releases any diagnosticMirrors call waiting for the store. An alive token guards members after a
 * suspension, because the boot may be destroyed meanwhile.
 */
#include "main/app_boot.h"

#include "main/app_root_view.h"
#include "main/dispatcher_error_hook.h"
#include "main/qml_error_hook.h"
#include "services/logger_service.h"
#include "services/mirror_service.h"
#include "services/notification_service.h"
#include "services/qt_http_client.h"
#include "utils/build_config.h"
#include "utils/exception_text.h"
#include "utils/spawn_detached.h"
#include "utils/stack_text.h"
#include "utils/uncaught_error_hook.h"

#include <QQmlEngine>
#include <QQuickView>

#include <stdexcept>

namespace marvu {

std::optional<QString> runBuildGuard()
{
    return std::nullopt;
}

AppBoot::Settings AppBoot::standardSettings()
{
    Settings settings;
    settings.log = &LoggerService::instance();
    settings.diagnostics = DiagnosticService::Environment::standard();
    settings.bootstrap = AppBootstrap::standardSettings();
    return settings;
}

AppBoot::AppBoot(Settings settings) : m_settings(std::move(settings)) {}

AppBoot::~AppBoot()
{
    // The uncaught-error hook holds a raw pointer to the crash reporter, so it is cleared before
    // the members are destroyed.
    UncaughtErrorHook::set({});
    DispatcherErrorHook::uninstall();
}

bool AppBoot::start(QQuickView &view)
{
    // The gate's and the home screen's first requests come before the first frame; the TLS backend
    // they need loads meanwhile.
    QtHttpClient::prepareTlsInBackground();
    // The log is dereferenced unchecked, so the settings must supply one; the struct's default is
    // null.
    LoggerService &log = *m_settings.log;
    log.init();
    log.i(QStringLiteral("App"), QStringLiteral("launch"));
    for (const QString &warning : BuildConfig::current().overrideWarnings)
        log.w(QStringLiteral("App"), warning);
    NotificationService::instance().init();

    // The mirrors are passed as a callback because the store they need is not chosen yet.
    m_crashReporter = std::make_unique<CrashReporter>(log, DiagnosticService(m_settings.diagnostics),
                                                      [this] { return diagnosticMirrors(); });
    // Must follow the reporter's creation, since the hooks capture its raw pointer.
    installErrorHooks(view);

    if (const std::optional<QString> mismatch = m_settings.buildGuard()) {
        log.e(QStringLiteral("BuildGuard"), *mismatch);
        // Even without a root view the store is selected, so pending crash files can still be
        // handled.
        spawnDetached(finishStart(nullptr, false));
        return showBuildMismatch(view, *mismatch);
    }
    const bool shown = showAppRootView(view);
    spawnDetached(finishStart(QPointer<QQuickView>(&view), shown));
    return shown;
}

QCoro::Task<> AppBoot::finishStart(QPointer<QQuickView> view, bool attachRoot)
{
    // Taken before the first suspension; after it, members may be touched only if the token still
    // holds.
    const AliveToken alive = m_alive.token();
    const AppBootstrap bootstrap(m_settings.bootstrap);
    std::shared_ptr<SecureStore> store = co_await bootstrap.selectStore();
    if (!alive)
        co_return;
    // Completed with a copy, as the store is moved into the root view below.
    m_secureStore.complete(store);
    spawnDetached(m_crashReporter->checkPendingCrashes());
    // The QPointer is null if the view was deleted during the wait.
    if (attachRoot && view)
        AppBootstrap::attachRoot(*view, std::move(store));
}

QCoro::Task<std::shared_ptr<MirrorService>> AppBoot::diagnosticMirrors()
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<SecureStore> store = co_await m_secureStore.future();
    // The caller expects a mirror service, so an ended boot is reported by throwing instead of
    // returning null.
    if (!alive)
        throw std::logic_error("diagnosticMirrors: the module's start has ended");
    if (!m_diagnosticMirrors)
        m_diagnosticMirrors = std::make_shared<MirrorService>(std::move(store));
    // This local share keeps the service alive while it loads, even if the boot goes; no member is
    // used after that.
    const std::shared_ptr<MirrorService> mirrors = m_diagnosticMirrors;
    QCoro::Task<> loading = mirrors->load();
    co_await loading;
    co_return mirrors;
}

void AppBoot::installErrorHooks(QQuickView &view)
{
    CrashReporter *reporter = m_crashReporter.get();
    installQmlErrorHook(*view.engine(), &m_hookContext, [reporter](const QQmlError &error) {
        reporter->report(QStringLiteral("QuorlinError"), QStringLiteral("quorlin_error"), error.toString(), std::nullopt);
    });
    DispatcherErrorHook::install(*m_settings.log, m_settings.diagnostics.crashFolder);
    UncaughtErrorHook::set([reporter](std::exception_ptr error) {
        reporter->report(QStringLiteral("ZoneError"), QStringLiteral("zone_uncaught"), exceptionText(error),
                         currentStackText());
    });
}

bool AppBoot::showBuildMismatch(QQuickView &view, const QString &errorText)
{
    // Initial properties apply when the root object is created, so they must be set before the
    // source.
    view.setInitialProperties({{QStringLiteral("errorText"), errorText}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Marvu/main/BuildMismatchView.qml")));
    return view.status() == QQuickView::Ready;
}

}  // namespace marvu
