/*
 * Turns failures of the VPN and updater calls into pairs of a code and a readable message. Fixed
 * errors have a factory each, while forStartVpn() picks the pair by the kind of the outcome and
 * fills in details such as the failed step or the log folder. The codes are the same on both
 * platforms; the messages that mention system calls, files or rights are chosen at compile time.
 */
#include "vpn_channel_errors.h"

namespace marvu {
namespace {

const QString kInvalidArg = QStringLiteral("INVALID_ARG");
const QString kExecDir = QStringLiteral("EXEC_DIR");
// Shared by the updater and tun2socks, so the message alone tells which of the two did not start.
const QString kSpawnFailed = QStringLiteral("SPAWN_FAILED");

#ifdef _WIN32
const QString kExecDirMessage = QStringLiteral("GetModuleFileName failed");
const QString kRouteBypassMessage = QStringLiteral(
    "Could not install /32 bypass route for VPS IP. Verify the process is running as Administrator.");
const QString kTun2socksSpawnMessage =
    QStringLiteral("CreateProcessW failed for tun2socks.exe \u2014 verify wintun.dll is present next to marvu.exe.");
// The 6 s here and in the other branch match the default 60 looks 100 ms apart. The text is fixed,
// so a change of those timings has to be repeated in it.
const QString kTunAdapterTimeoutMessage = QStringLiteral(
    "tun2socks started but the TUN adapter did not appear within 6 s. Check tun2socks.log in "
    "%LOCALAPPDATA%\\marvu\\logs\\.");
// Names the kind of number that the TUN configuration message shows in its brackets.
const QString kSystemErrorName = QStringLiteral("Win32 error");
const QString kUpdaterSpawnMessage = QStringLiteral("Could not spawn updater.exe");
#else
const QString kExecDirMessage = QStringLiteral("readlink /proc/self/exe failed");
const QString kRouteBypassMessage = QStringLiteral(
    "Could not install /32 bypass route for VPS IP. Verify the process is running as root or has CAP_NET_ADMIN.");
const QString kTun2socksSpawnMessage =
    QStringLiteral("posix_spawn failed for tun2socks \u2014 verify tun2socks is present next to marvu.");
// Completed with the folder that holds the log.
const QString kTunAdapterTimeoutMessage = QStringLiteral(
    "tun2socks started but the TUN adapter did not appear within 6 s. Check tun2socks.log in %1/.");
const QString kSystemErrorName = QStringLiteral("errno");
const QString kUpdaterSpawnMessage = QStringLiteral("Could not spawn updater");
#endif

}  // namespace

VpnChannelError VpnChannelError::expectedMap()
{
    return {kInvalidArg, QStringLiteral("expected map")};
}

VpnChannelError VpnChannelError::mirrorsRequired()
{
    return {kInvalidArg, QStringLiteral("mirrors required")};
}

VpnChannelError VpnChannelError::mirrorsNotAList()
{
    return {kInvalidArg, QStringLiteral("mirrors must be List<String>")};
}

VpnChannelError VpnChannelError::updaterArgumentsRequired()
{
    return {kInvalidArg, QStringLiteral("zipPath and expectedSha256 required")};
}

VpnChannelError VpnChannelError::executableDirUnknown()
{
    return {kExecDir, kExecDirMessage};
}

VpnChannelError VpnChannelError::updaterSpawnFailed()
{
    return {kSpawnFailed, kUpdaterSpawnMessage};
}

VpnChannelError VpnChannelError::forStartVpn(const StartVpnOutcome &outcome)
{
    using Kind = StartVpnOutcome::Kind;
    // The switch names its kinds without a default label, which lets a compiler warn when a new
    // kind is added but not handled here.
    switch (outcome.kind) {
    case Kind::busy:
        return {QStringLiteral("VPN_BUSY"), QStringLiteral("another connect is already in flight")};
    case Kind::executableDirUnknown:
        return executableDirUnknown();
    case Kind::routeBypassFailed:
        return {QStringLiteral("ROUTE_BYPASS_FAILED"), kRouteBypassMessage};
    case Kind::spawnFailed:
        return {kSpawnFailed, kTun2socksSpawnMessage};
    case Kind::tunAdapterTimeout:
#ifdef _WIN32
        // This text names its folder through an environment variable and has no place marker, so
        // it is used without arg().
        return {QStringLiteral("TUN_ADAPTER_TIMEOUT"), kTunAdapterTimeoutMessage};
#else
        // The marker is followed by "/.", so the folder is expected without a slash at its end.
        return {QStringLiteral("TUN_ADAPTER_TIMEOUT"), kTunAdapterTimeoutMessage.arg(outcome.logsFolder)};
#endif
    case Kind::tunConfigFailed:
        // A refused address with error 13 on Linux reads "TUN config failed at 'assign-ip' (errno
        // 13)". Passing the three texts in one arg() call replaces the markers in a single pass,
        // so a percent sign inside the step's name is not taken for another marker.
        return {QStringLiteral("TUN_CONFIG_FAILED"),
                QStringLiteral("TUN config failed at '%1' (%2 %3)")
                    .arg(outcome.failedStep, kSystemErrorName, QString::number(outcome.errorNumber))};
    case Kind::dnsConfigFailed:
        return {QStringLiteral("DNS_CONFIG_FAILED"),
                QStringLiteral("Could not send DNS through the tunnel, so the connection was not made: %1")
                    .arg(outcome.reason)};
    case Kind::cancelled:
        return {QStringLiteral("CANCELLED"), QStringLiteral("VPN stop requested during connect")};
    // A connection that was made is no error: it leaves the switch and yields an empty value, so
    // callers have to look at the kind before they report anything.
    case Kind::connected:
        break;
    }
    return {};
}

}  // namespace marvu
