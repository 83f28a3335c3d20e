#include "command_line.h"
#include "host_paths.h"
#include "host_window.h"
#include "host_window_title.h"
#ifdef MARVU_TEST_HOOKS
#include "test_crash_trigger.h"
#endif

#include <fake/recording_native_vpn_platform.h>
#include <platform/crash_handler.h>
#include <platform/single_instance.h>

#include <QDebug>
#include <QGuiApplication>

#include <exception>
#include <memory>

namespace {

const QString kSingleInstanceName = QStringLiteral("marvu-single-instance");

// The recording fake only on explicit request, and said so; without it this build has no native VPN
// platform and the VPN channels stay unregistered.
std::unique_ptr<marvu::NativeVpnPlatform> createVpnPlatform()
{
    if (qEnvironmentVariable("MARVU_FAKE_VPN") == QLatin1String("1")) {
        qWarning("marvu: MARVU_FAKE_VPN=1: the VPN channel talks to a recording fake; nothing on this "
                 "machine changes");
        return std::make_unique<marvu::RecordingNativeVpnPlatform>(
            marvu::RecordingNativeVpnPlatform::ConnectMode::connectOnWorkerThread);
    }
    qWarning("marvu: this build has no native VPN session; the VPN channels are not registered and "
             "every VPN method answers not implemented");
    return nullptr;
}

}  // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = marvu::collectCommandLineArgs(argc, argv);
    marvu::CrashHandler::install(marvu::HostPaths::crashFolder());

    std::unique_ptr<marvu::SingleInstance> instance =
        marvu::createSingleInstance(kSingleInstanceName, marvu::HostPaths::lockFolder());
    if (instance->claim() == marvu::SingleInstance::Claim::anotherRunning) {
        instance->raiseRunningInstance();
        return 0;
    }

    QGuiApplication application(argc, argv);
    const std::unique_ptr<marvu::NativeVpnPlatform> vpnPlatform = createVpnPlatform();
    marvu::HostWindow window({
        .appModulePath = marvu::HostPaths::appModulePath(),
        .arguments = arguments,
        .title = marvu::hostWindowTitle(marvu::userInterfaceLanguage()),
        .executableDir = marvu::HostPaths::executableDir(),
        .vpnPlatform = vpnPlatform.get(),
    });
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

    const int exitCode = application.exec();
    window.destroyWindow();
    instance.reset();
    return exitCode;
}
