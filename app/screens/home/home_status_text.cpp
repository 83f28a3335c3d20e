/*
 * Turns the VPN state, an error key or a duration into the texts shown on the home page. The
 * functions keep no state and take the localizations as an argument, so the same input gives
 * another text once the language changes. An empty string means there is nothing to show.
 */
#include "screens/home/home_status_text.h"

#include "l10n/app_localizations.h"

#include <algorithm>
#include <array>

namespace marvu {
namespace {

// The error keys the engine reports; their texts sit under the same keys.
constexpr std::array vpnErrorKeys{
    "vpnErrorNetworkChanged",    "vpnErrorXrayFailed",       "vpnErrorVpnServiceFailed",
    "vpnErrorPermissionDenied",  "vpnErrorConsentCancelled", "vpnErrorConsentCancelledUnverified",
    "vpnErrorConsentAlwaysOn",   "vpnErrorConsentPolicy",    "vpnErrorConsentNoDialog",
    "vpnErrorConsentStateLost",  "vpnErrorGeneric",          "vpnErrorAllNodesFailed",
    "vpnErrorQuotaExceeded",
};

QString twoDigits(qint64 value)
{
    // Pads but never cuts: 5 gives "05" and 123 gives "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString homeStatusText(const VpnState &state, const AppLocalizations &texts)
{
    switch (state.status()) {
    case VpnStatus::disconnected:
        return texts.text("homeStatusDisconnected");
    case VpnStatus::connecting:
        return state.connectingDetail() == QLatin1String("homeSwitchingNode") ? texts.text("homeStatusSwitching")
                                                                               : texts.text("homeStatusConnecting");
    case VpnStatus::connected:
        return texts.text("homeStatusConnected");
    case VpnStatus::error:
        return texts.text("homeStatusFailed");
    }
    return {};
}

QString homeEndedText(const VpnState &state, const AppLocalizations &texts)
{
    // The emptiness test also protects first() below, which needs at least one element.
    if (state.status() != VpnStatus::disconnected || state.transitions().isEmpty())
        return {};
    const std::optional<QString> &reason = state.transitions().first().reason;
    if (reason == QLatin1String("tun2socks_exit"))
        return texts.text("homeEndedTunnelDied");
    return {};
}

QString translateVpnError(const std::optional<QString> &key, const AppLocalizations &texts)
{
    if (!key)
        return {};
    // QByteArray compares by content with the table's C strings. The conversion is lossy outside
    // Latin-1, so a miss returns the original key and not this copy.
    const QByteArray latin = key->toLatin1();
    const auto known = std::find_if(vpnErrorKeys.begin(), vpnErrorKeys.end(),
                                    [&](const char *candidate) { return latin == candidate; });
    return known == vpnErrorKeys.end() ? *key : texts.text(*known);
}

QString elapsedText(std::chrono::seconds elapsed)
{
    // 3725 seconds give 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5, shown as "01 : 02 :
    // 05".
    const qint64 total = std::max<qint64>(0, elapsed.count());
    return QStringLiteral("%1 : %2 : %3").arg(twoDigits(total / 3600), twoDigits(total / 60 % 60), twoDigits(total % 60));
}

}  // namespace marvu
