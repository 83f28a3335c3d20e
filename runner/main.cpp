#include "command_line.h"
#include "detached_updater_launcher.h"
#include "exit_for_update.h"
#include "host_paths.h"
#include "host_window.h"
#include "host_window_title.h"
#include "native_vpn_session.h"
#include "quit_signals.h"
#include "staged_updater_promotion.h"
#include "teardown_at_exit.h"
#include "xlib_io_error_handler.h"
#ifdef MARVU_TEST_HOOKS
#include "test_crash_trigger.h"
#endif

#include <fake/recording_native_vpn_platform.h>
#include <platform/crash_handler.h>
#include <platform/single_instance.h>

#include <QDebug>
#include <QGuiApplication>

#include <unistd.h>

#include <exception>
#include <memory>
#include <system_error>

namespace {

const QString kSingleInstanceName = QStringLiteral("marvu-single-instance");

// The recording fake only on explicit request, and said so; otherwise the native VPN session over
// this machine's own network configuration.
std::unique_ptr<marvu::NativeVpnPlatform> createVpnPlatform()
{
    if (qEnvironmentVariable("MARVU_FAKE_VPN") == QLatin1String("1")) {
        qWarning("marvu: MARVU_FAKE_VPN=1: the VPN channel talks to a recording fake; nothing on this "
                 "machine changes");
        return std::make_unique<marvu::RecordingNativeVpnPlatform>(
            marvu::RecordingNativeVpnPlatform::ConnectMode::connectOnWorkerThread);
    }
    marvu::NativeVpnSession::Settings settings;
    settings.installFolder = marvu::HostPaths::executableDir().toStdString();
    settings.logsFolder = marvu::HostPaths::logsFolder().toStdString();
    try {
        return std::make_unique<marvu::NativeVpnSession>(marvu::NativeVpnRoles::system(), std::move(settings));
    } catch (const std::system_error &error) {
        qCritical("marvu: no native VPN session (%s); the VPN channels are not registered", error.what());
        return nullptr;
    }
}

// The way out once the installer runs. The proxy engine and tun2socks were started from the install
// folder and would keep their files busy and their ports taken while the installer replaces them.
marvu::ExitForUpdate::Steps exitForUpdateSteps(marvu::HostWindow &window, marvu::NativeVpnPlatform *platform)
{
    marvu::ExitForUpdate::Steps steps;
    steps.teardownVpn = [&window] { window.teardownVpn(); };
    if (platform) {
        steps.removeUpdateBypassRoutes = [platform] { platform->removeUpdateBypassRoutes(); };
        steps.stopHelpers = [platform] { platform->cleanupLeftovers(); };
    }
    steps.endProcess = marvu::ExitForUpdate::immediateProcessEnd();
    return steps;
}

}  // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = marvu::collectCommandLineArgs(argc, argv);
    marvu::HostPaths::keepDataFoldersPrivate();
    marvu::CrashHandler::install(marvu::HostPaths::crashFolder());
    // From here on a SIGTERM, SIGINT or SIGHUP quits through the same teardown as closing the window.
    marvu::QuitSignals::install();

    std::unique_ptr<marvu::SingleInstance> instance =
        marvu::createSingleInstance(kSingleInstanceName, marvu::HostPaths::lockFolder());
    switch (instance->claim()) {
    case marvu::SingleInstance::Claim::first:
        break;
    case marvu::SingleInstance::Claim::anotherRunning:
        instance->raiseRunningInstance();
        return 0;
    case marvu::SingleInstance::Claim::unavailable:
        qCritical("marvu: cannot make sure that only one instance runs (see above); not starting");
        return 1;
    }

    // What an abruptly ended earlier run left running goes before anything of this run starts.
    const std::unique_ptr<marvu::NativeVpnPlatform> vpnPlatform = createVpnPlatform();
    if (vpnPlatform)
        vpnPlatform->cleanupLeftovers();
    const QString executableDir = marvu::HostPaths::executableDir();
    marvu::PromoteStagedUpdater(executableDir.toStdString());

    QGuiApplication application(argc, argv);
    marvu::InstallXlibIoErrorHandler();
    const std::unique_ptr<marvu::ProcessRunner> processes = marvu::CreateSystemProcessRunner();
    // Set once the window exists; a launch can only come through the window's channel.
    std::function<void()> exitForUpdate;
    marvu::DetachedUpdaterLauncher updaterLauncher(*processes, {
        .installFolder = executableDir.toStdString(),
        .hostProcessId = static_cast<int>(::getpid()),
        .afterLaunch = [&exitForUpdate] { exitForUpdate(); },
    });
    marvu::HostWindow window({
        .appModulePath = marvu::HostPaths::appModulePath(),
        .arguments = arguments,
        .title = marvu::hostWindowTitle(marvu::userInterfaceLanguage()),
        .executableDir = executableDir,
        .vpnPlatform = vpnPlatform.get(),
        .updaterLauncher = &updaterLauncher,
    });
    exitForUpdate = [&window, platform = vpnPlatform.get()] {
        marvu::ExitForUpdate::start(exitForUpdateSteps(window, platform));
    };
    try {
        window.create();
    } catch (const std::exception &error) {
        qCritical("marvu: %s", error.what());
        return 1;
    }
    instance->listenForRaiseRequests([&window] { window.raise(); });
#ifdef MARVU_TEST_HOOKS
    marvu::scheduleTestCrashIfRequested();
#endif

    const marvu::QuitSignals quitSignals;
    // Losing the display ends the process through exit(), past the teardown below.
    const marvu::TeardownAtExit teardownAtExit([&window] { window.teardownVpn(); });
    const int exitCode = application.exec();
    window.destroyWindow();
    instance.reset();
    return exitCode;
}
