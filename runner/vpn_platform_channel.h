#pragma once

#include "updater_launcher.h"

#include "platform/native_vpn_platform.h"

#include <embedding/channel_value.h>
#include <embedding/event_channel.h>
#include <embedding/event_sink.h>
#include <embedding/messenger.h>
#include <embedding/method_call.h>
#include <embedding/method_channel.h>
#include <embedding/pending_result.h>

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace marvu {

class MainThreadQueue;

// The host's side of the two VPN channels: "com.lanvex/vpn_channel" for method calls and
// "com.lanvex/vpn_events" for the one event "vpn_disconnected". It checks the arguments, hands each
// call to the native VPN platform (the updater launch to the launcher) and words its answers. Answers and events leave on the main thread;
// what the platform's workers report is posted there first.
//
// While shutting down nothing more reaches the application: calls are released unanswered, listen and
// cancel are ignored, events and late connect answers are dropped. Only registerVpnChannels() ends it.
class VpnPlatformChannel {
public:
    static const QString kMethodChannelName;
    static const QString kEventChannelName;
    static const QString kDisconnectedEvent;
    // `stopVpn` with {"switching": true}: the client connects again at once (see stopVpnForSwitch);
    // "backends", a list of texts, names the addresses of the service it still asks meanwhile.
    static const QString kSwitchingArgument;
    static const QString kBackendsArgument;

    // Without a launcher every updater launch answers SPAWN_FAILED.
    VpnPlatformChannel(NativeVpnPlatform &platform, QString executableDir, UpdaterLauncher *updaterLauncher = nullptr);
    ~VpnPlatformChannel();
    VpnPlatformChannel(const VpnPlatformChannel &) = delete;
    VpnPlatformChannel &operator=(const VpnPlatformChannel &) = delete;

    // Main thread. Creates the channels on the first call and installs their handlers.
    void registerVpnChannels(Messenger &messenger);
    // The first step of every VPN teardown; any thread.
    void shutDownChannels();
    bool isShuttingDown() const { return m_shuttingDown.load(); }

    // The value under key when it is a text; none when the key is missing or holds anything else.
    static std::optional<QString> getStringArgument(const ChannelMap &arguments, const QString &key);

private:
    void dispatchVpnMethodCall(const MethodCall &call, PendingResult result);
    void handleStartVpn(const MethodCall &call, PendingResult result);
    void handleStopVpn(const MethodCall &call);
    void handleGetUplinkKey(PendingResult result);
    void handleAddUpdateBypassRoutes(const MethodCall &call, PendingResult result);
    void handleLaunchUpdater(const MethodCall &call, PendingResult result);

    void onVpnEventsListen(EventSink sink);
    void onVpnEventsCancel();
    void sendVpnDisconnectedEvent();
    void deliverConnectReply(PendingResult &result, const StartVpnOutcome &outcome);
    void removeChannelHandlers();

    NativeVpnPlatform &m_platform;
    UpdaterLauncher *const m_updaterLauncher;
    const QString m_executableDir;
    // Stands in for the window that the platform's workers post to; closed when the channel goes.
    std::shared_ptr<MainThreadQueue> m_mainThread;
    std::optional<MethodChannel> m_methodChannel;
    std::optional<EventChannel> m_eventChannel;
    std::atomic<bool> m_shuttingDown{false};
    // The shut-down may run on another thread while the main thread sends an event.
    std::mutex m_sinkMutex;
    std::optional<EventSink> m_sink;
};

}  // namespace marvu
