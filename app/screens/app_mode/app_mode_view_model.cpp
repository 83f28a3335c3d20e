/*
 * Mirrors three providers into members and reports a change in one of them through the single
 * `changed` signal, so QML reads the properties again. Writes take the other way:
 * setEnhancedBlock() hands the value to the notifier of appModeProvider, and m_config is updated
 * only when the subscription reports it back. After such a write the screen may offer a reconnect
 * in a snackbar.
 */
#include "screens/app_mode/app_mode_view_model.h"

#include "providers/app_mode_providers.h"
#include "providers/auth_provider.h"
#include "providers/vpn_provider.h"
#include "screens/plans/plans_screen_model.h"
#include "utils/spawn_detached.h"
#include "views/navigator.h"
#include "views/snackbar_host.h"

namespace marvu {
namespace {

constexpr int reconnectHintMs = 6000;

// The system the notes say the features are missing on.
QString platformName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Windows");
#else
    return QStringLiteral("Linux");
#endif
}

}  // namespace

AppModeViewModel::AppModeViewModel(QObject *parent) : ScreenViewModel(parent) {}

AppModeViewModel::~AppModeViewModel() = default;

void AppModeViewModel::started()
{
    connect(this, &ScreenViewModel::localizationChanged, this, &AppModeViewModel::changed);
    // The three listeners fire at once, which fills their members with the current values. Until
    // then the defaults hold, and with the status unknown nobody counts as a member.
    m_configWatch = container().listen(
        appModeProvider,
        [this](const auto &, const AppModeConfig &next) {
            m_config = next;
            emit changed();
        },
        ListenStart::fireImmediately);
    m_smartRouteWatch = container().listen(
        effectiveSmartRouteProvider,
        [this](const auto &, bool next) {
            m_smartRoute = next;
            emit changed();
        },
        ListenStart::fireImmediately);
    m_authWatch = container().listen(
        authProvider,
        [this](const auto &, const AuthState &next) {
            m_auth = next;
            emit changed();
        },
        ListenStart::fireImmediately);
}

QString AppModeViewModel::smartRouteNote() const
{
    return text("appModeSmartNote").arg(platformName());
}

bool AppModeViewModel::member() const
{
    // The user is tested before it is dereferenced, so an authenticated state without user data
    // reads as not a member.
    return m_auth.status() == AuthStatus::authenticated && m_auth.user() && m_auth.user()->isPaid();
}

QString AppModeViewModel::footer() const
{
    return text("appModeFooter").arg(platformName());
}

void AppModeViewModel::setEnhancedBlock(bool enabled)
{
    // QML can call this whatever the page shows, so the membership rule is kept here too: for
    // anyone else nothing is written and no hint appears.
    if (!member())
        return;
    container().notifier(appModeProvider).setEnhancedBlock(enabled);
    showReconnectHint();
}

void AppModeViewModel::showReconnectHint()
{
    // The status is read once, at the moment of the switch. In a state other than connected or
    // connecting there is no connection to renew, so no hint is shown.
    const VpnStatus status = container().read(vpnProvider).status();
    if (status != VpnStatus::connected && status != VpnStatus::connecting)
        return;
    snackbar().clearAll();
    SnackMessage hint = SnackMessage::plain(text("appModeReconnectHint"));
    hint.actionLabel = text("appModeReconnect");
    hint.displayMs = reconnectHintMs;
    // The action captures the notifier and not this view model, so a tap does not depend on the
    // page still being open. The notifier must live as long as the hint can be tapped.
    VpnNotifier *vpn = &container().notifier(vpnProvider);
    hint.action = [vpn] { spawnDetached(vpn->reconnectForModeChange()); };
    snackbar().show(std::move(hint));
}

void AppModeViewModel::openPlans()
{
    navigator().push(plansScreenRoute());
}

void AppModeViewModel::back()
{
    navigator().pop();
}

}  // namespace marvu
