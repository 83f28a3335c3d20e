#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace marvu {

class Engine;
class NativeVpnPlatform;
class UpdaterLauncher;
class VpnPlatformChannel;

// The host's one window: it starts the engine with the application module, registers the VPN channels
// and shows the module's root view. Every creation begins, and every destruction ends, with one VPN
// teardown, so that what an abruptly ended run left on the machine is undone before anything else.
class HostWindow {
public:
    struct Options {
        QString appModulePath;
        QStringList arguments;  // for the module: the command line after the program name
        QString title;
        QString executableDir;
        // None when this build has no native VPN platform; the VPN channels then do not exist.
        NativeVpnPlatform *vpnPlatform = nullptr;
        // Answers the channel's updater launches; none answers them SPAWN_FAILED.
        UpdaterLauncher *updaterLauncher = nullptr;
    };

    static constexpr int kX = 10;
    static constexpr int kY = 10;
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    explicit HostWindow(Options options);
    ~HostWindow();
    HostWindow(const HostWindow &) = delete;
    HostWindow &operator=(const HostWindow &) = delete;

    // Throws std::runtime_error naming the step that failed.
    void create();
    // Brings the window to the front, restoring it when minimised.
    void raise();
    // Tears the VPN down, then releases the view and the engine. Safe to call again.
    void destroyWindow();
    // The channels stop delivering, then the VPN is undone: the first step of destroyWindow() alone, for an
    // exit that cannot release the view any more. Any thread: the exit for an update runs it on its own.
    void teardownVpn();

private:

    Options m_options;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<VpnPlatformChannel> m_vpnChannel;
};

}  // namespace marvu
