/*
 * Decides which native VPN operation a method call names, checks its arguments and turns the
 * outcome into an answer. Calls enter through the handler set in registerVpnChannels() and go on
 * to dispatchVpnMethodCall(). Where the work ends later (startVpn, addUpdateBypassRoutes), the
 * pending result is parked in a shared pointer and answered from a task on the main-thread queue.
 * Disconnect notices take the same queue, then the sink that the listen handler stored. The
 * shutting-down flag is read again inside those tasks, because a shut-down can begin while they
 * wait.
 */
#include "vpn_platform_channel.h"

#include "vpn_channel_errors.h"

#include <embedding/main_thread_queue.h>

namespace marvu {
namespace {

#ifdef _WIN32
const QString kDeviceAbi = QStringLiteral("windows-amd64");
#else
const QString kDeviceAbi = QStringLiteral("linux-amd64");
#endif

// Takes the result by reference and uses up its one answer, so callers must not touch the result
// again afterwards.
void answerError(PendingResult &result, const VpnChannelError &error)
{
    result.error(error.code, error.message);
}

// The interface id is written in hexadecimal without padding: an interfaceLuid of 26 gives
// "luid:1a|gw:" followed by the next hop. The text changes when either part changes, so two keys
// can be compared to notice another uplink.
QString uplinkKey(const UplinkRoute &route)
{
    return QStringLiteral("luid:") + QString::number(route.interfaceLuid, 16) + QStringLiteral("|gw:") +
           route.ipv4NextHop;
}

}  // namespace

const QString VpnPlatformChannel::kMethodChannelName = QStringLiteral("com.lanvex/vpn_channel");
const QString VpnPlatformChannel::kEventChannelName = QStringLiteral("com.lanvex/vpn_events");
const QString VpnPlatformChannel::kDisconnectedEvent = QStringLiteral("vpn_disconnected");
const QString VpnPlatformChannel::kSwitchingArgument = QStringLiteral("switching");
const QString VpnPlatformChannel::kBackendsArgument = QStringLiteral("backends");

VpnPlatformChannel::VpnPlatformChannel(NativeVpnPlatform &platform, QString executableDir,
                                       UpdaterLauncher *updaterLauncher)
    : m_platform(platform),
      m_updaterLauncher(updaterLauncher),
      m_executableDir(std::move(executableDir)),
      m_mainThread(MainThreadQueue::create())
{
    // The platform is only referenced here and may outlive the channel with this notifier still
    // set. A weak pointer keeps the notifier from holding the queue alive.
    std::weak_ptr<MainThreadQueue> queue = m_mainThread;
    m_platform.setTunnelEndedNotifier([this, queue] {
        // The queue is closed before the channel goes, so a posted event never outlives it.
        if (const std::shared_ptr<MainThreadQueue> mainThread = queue.lock())
            mainThread->post([this] { sendVpnDisconnectedEvent(); });
    });
}

VpnPlatformChannel::~VpnPlatformChannel()
{
    // After this the notifier given to the platform finds no queue and posts nothing.
    m_mainThread->close();
    // The handlers capture `this`, so they have to be gone before the members they use are
    // destroyed.
    removeChannelHandlers();
}

void VpnPlatformChannel::registerVpnChannels(Messenger &messenger)
{
    // Cleared before the handlers go in, so that a registration after shutDownChannels() does not
    // drop its first calls.
    m_shuttingDown = false;
    // The messenger matters only on the first call; later calls keep the existing channels and
    // just set the handlers again.
    if (!m_methodChannel) {
        m_methodChannel.emplace(messenger, kMethodChannelName);
        m_eventChannel.emplace(messenger, kEventChannelName);
    }
    m_methodChannel->setMethodCallHandler([this](const MethodCall &call, PendingResult result) {
        // A call that reaches a shutting-down channel is released unanswered when `result` goes.
        if (!m_shuttingDown)
            dispatchVpnMethodCall(call, std::move(result));
    });
    m_eventChannel->setStreamHandler({
        [this](const ChannelValue &, EventSink sink) { onVpnEventsListen(std::move(sink)); },
        [this](const ChannelValue &) { onVpnEventsCancel(); },
    });
}

void VpnPlatformChannel::shutDownChannels()
{
    // Set before anything is taken down. On another thread the removal below is only queued, and
    // calls or events that reach the main thread before it runs are dropped by this flag.
    m_shuttingDown = true;
    if (m_mainThread->isMainThread())
        removeChannelHandlers();
    else
        m_mainThread->post([this] { removeChannelHandlers(); });
    // An event that passed the flag check just before it was set either holds this lock, and the
    // reset waits for it, or gets the lock later and finds no sink.
    std::lock_guard lock(m_sinkMutex);
    m_sink.reset();
}

// Touches the channels, so it runs on the main thread. Before the first registration both are
// empty and nothing happens. The channels themselves stay, ready for another registration.
void VpnPlatformChannel::removeChannelHandlers()
{
    if (m_methodChannel)
        m_methodChannel->clearMethodCallHandler();
    if (m_eventChannel)
        m_eventChannel->clearStreamHandler();
}

std::optional<QString> VpnPlatformChannel::getStringArgument(const ChannelMap &arguments, const QString &key)
{
    // An empty text counts as a value and is returned as such; callers that need content check for
    // it themselves. The result is a copy and does not depend on the argument map.
    const ChannelValue *value = arguments.find(key);
    if (!value || !value->asText())
        return std::nullopt;
    return *value->asText();
}

void VpnPlatformChannel::dispatchVpnMethodCall(const MethodCall &call, PendingResult result)
{
    // Names are compared exactly, including case. Handlers that take `result` by move own the
    // answer from then on; the other branches answer before returning.
    const QString &method = call.method;
    if (method == QLatin1String("startVpn")) {
        handleStartVpn(call, std::move(result));
    } else if (method == QLatin1String("stopVpn")) {
        // handleStopVpn() reports no outcome, so the answer is true once the stop call has
        // returned.
        handleStopVpn(call);
        result.success(true);
    } else if (method == QLatin1String("getUplinkKey")) {
        handleGetUplinkKey(std::move(result));
    } else if (method == QLatin1String("getStatus")) {
        // There is no third state: whatever isRunning() does not count as running reads as
        // "disconnected".
        result.success(m_platform.isRunning() ? QStringLiteral("connected") : QStringLiteral("disconnected"));
    } else if (method == QLatin1String("getAbi")) {
        result.success(kDeviceAbi);
    } else if (method == QLatin1String("getNativeLibDir")) {
        result.success(m_executableDir);
    } else if (method == QLatin1String("setExecutable")) {
        // Nothing is done here; without this branch the call would be answered as not implemented.
        result.success(true);
    } else if (method == QLatin1String("addUpdateBypassRoutes")) {
        handleAddUpdateBypassRoutes(call, std::move(result));
    } else if (method == QLatin1String("removeUpdateBypassRoutes")) {
        m_platform.removeUpdateBypassRoutes();
        result.success(true);
    } else if (method == QLatin1String("launchUpdater")) {
        handleLaunchUpdater(call, std::move(result));
    } else {
        result.notImplemented();
    }
}

void VpnPlatformChannel::handleStartVpn(const MethodCall &call, PendingResult result)
{
    const ChannelMap *arguments = call.arguments.asMap();
    if (!arguments)
        return answerError(result, VpnChannelError::expectedMap());
    // Only a missing argument map is refused here. A "vpsIp" that is absent or not a text goes on
    // to the platform as an empty string.
    const QString vpsIp = getStringArgument(*arguments, QStringLiteral("vpsIp")).value_or(QString());

    // The ticket carries the pending result to whichever thread ends the connect and back here.
    auto pending = std::make_shared<PendingResult>(std::move(result));
    // Weak for the same reason as in the constructor: the platform keeps the ticket for as long as
    // the connect takes. If the queue is gone by then, the result is released with the last copy
    // of `pending`.
    std::weak_ptr<MainThreadQueue> queue = m_mainThread;
    ConnectTicket ticket([this, queue, pending](const StartVpnOutcome &outcome) {
        // The outcome is captured by value because the reference is only good during this
        // callback, while the task runs later.
        if (const std::shared_ptr<MainThreadQueue> mainThread = queue.lock())
            mainThread->post([this, pending, outcome] { deliverConnectReply(*pending, outcome); });
    });
    m_platform.startVpn(vpsIp, std::move(ticket));
}

void VpnPlatformChannel::handleStopVpn(const MethodCall &call)
{
    // The client marks a stop it follows with a connect of its own; any other stop has no arguments.
    const ChannelMap *arguments = call.arguments.asMap();
    const ChannelValue *switching = arguments ? arguments->find(kSwitchingArgument) : nullptr;
    // Only a real boolean true selects the switch. A missing key, false, or a text such as "true"
    // all end in the plain stop.
    if (!switching || !switching->asBool() || !*switching->asBool())
        return m_platform.stopVpn();
    // Items that are not texts are skipped: ["a", 5, "b"] gives two addresses. Without a usable
    // list the switch still happens, with an empty one.
    QStringList backendUrls;
    const ChannelValue *backends = arguments->find(kBackendsArgument);
    if (backends && backends->asList()) {
        for (const ChannelValue &item : *backends->asList()) {
            if (const QString *url = item.asText())
                backendUrls.append(*url);
        }
    }
    m_platform.stopVpnForSwitch(backendUrls);
}

void VpnPlatformChannel::deliverConnectReply(PendingResult &result, const StartVpnOutcome &outcome)
{
    // While shutting down the result stays unanswered and is released with the reply.
    if (m_shuttingDown)
        return;
    // Connected must be handled apart, since forStartVpn() has only an empty error for it.
    if (outcome.kind == StartVpnOutcome::Kind::connected)
        result.success(true);
    else
        answerError(result, VpnChannelError::forStartVpn(outcome));
}

void VpnPlatformChannel::handleGetUplinkKey(PendingResult result)
{
    const std::optional<UplinkRoute> route = m_platform.uplinkRoute();
    // "none" cannot equal a real key, which starts with "luid:", so losing the uplink also shows
    // up as a change.
    result.success(route ? uplinkKey(*route) : QStringLiteral("none"));
}

void VpnPlatformChannel::handleAddUpdateBypassRoutes(const MethodCall &call, PendingResult result)
{
    const ChannelMap *arguments = call.arguments.asMap();
    if (!arguments)
        return answerError(result, VpnChannelError::expectedMap());
    const ChannelValue *mirrors = arguments->find(QStringLiteral("mirrors"));
    if (!mirrors)
        return answerError(result, VpnChannelError::mirrorsRequired());
    if (!mirrors->asList())
        return answerError(result, VpnChannelError::mirrorsNotAList());
    // As with the backends, items that are not texts are left out; a list that ends up empty is
    // still handed to the platform and not refused.
    QStringList mirrorUrls;
    for (const ChannelValue &item : *mirrors->asList()) {
        if (const QString *url = item.asText())
            mirrorUrls.append(*url);
    }
    // The look-ups take their time on the platform's thread; the answer comes back here.
    auto pending = std::make_shared<PendingResult>(std::move(result));
    std::weak_ptr<MainThreadQueue> queue = m_mainThread;
    // The count is answered as a success even when it is 0, so the caller has to look at the
    // number to learn whether any route was made.
    m_platform.addUpdateBypassRoutes(mirrorUrls, [this, queue, pending](qint32 recorded) {
        if (const std::shared_ptr<MainThreadQueue> mainThread = queue.lock())
            mainThread->post([this, pending, recorded] {
                // Checked when the task runs and not when it is posted, so a shut-down that begins
                // in between still suppresses the answer.
                if (!m_shuttingDown)
                    pending->success(recorded);
            });
    });
}

void VpnPlatformChannel::handleLaunchUpdater(const MethodCall &call, PendingResult result)
{
    const ChannelMap *arguments = call.arguments.asMap();
    if (!arguments)
        return answerError(result, VpnChannelError::expectedMap());
    const QString zipPath = getStringArgument(*arguments, QStringLiteral("zipPath")).value_or(QString());
    const QString expectedSha256 = getStringArgument(*arguments, QStringLiteral("expectedSha256")).value_or(QString());
    // Missing, not a text and empty have all become an empty string by now, so one check covers
    // the three cases for both arguments.
    if (zipPath.isEmpty() || expectedSha256.isEmpty())
        return answerError(result, VpnChannelError::updaterArgumentsRequired());
    if (!m_updaterLauncher)
        return answerError(result, VpnChannelError::updaterSpawnFailed());
    // The launch is answered before this method returns. There is no default case, so a new
    // outcome needs its own case here or the result goes unanswered.
    switch (m_updaterLauncher->launchUpdater(zipPath, expectedSha256)) {
    case LaunchUpdaterOutcome::launched:
        result.success(true);
        break;
    case LaunchUpdaterOutcome::executableDirUnknown:
        answerError(result, VpnChannelError::executableDirUnknown());
        break;
    case LaunchUpdaterOutcome::spawnFailed:
        answerError(result, VpnChannelError::updaterSpawnFailed());
        break;
    }
}

void VpnPlatformChannel::onVpnEventsListen(EventSink sink)
{
    if (m_shuttingDown)
        return;
    std::lock_guard lock(m_sinkMutex);
    // One sink is held at a time: a second listen replaces the first.
    m_sink = std::move(sink);
}

void VpnPlatformChannel::onVpnEventsCancel()
{
    if (m_shuttingDown)
        return;
    std::lock_guard lock(m_sinkMutex);
    m_sink.reset();
}

void VpnPlatformChannel::sendVpnDisconnectedEvent()
{
    if (m_shuttingDown)
        return;
    // Held during the send as well, so that shutDownChannels() on another thread cannot destroy
    // the sink while it is in use.
    std::lock_guard lock(m_sinkMutex);
    // With nobody listening the event is dropped; it is not kept for a later listener.
    if (m_sink)
        m_sink->success(kDisconnectedEvent);
}

}  // namespace marvu
