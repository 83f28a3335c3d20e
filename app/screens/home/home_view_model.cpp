/*
 * Turns the VPN, account, server selection and routing mode into what the home page shows, and its
 * taps into connections, dialogs and page changes. started() copies each watched provider into a
 * member; the getters compute from these copies on read, and redraw() or redrawClock() tells QML
 * to read again. While the page is hidden both only note that a redraw is due, and showAgain()
 * makes up for it. A one-second timer moves the elapsed time while the app is resumed. VPN changes
 * also feed the session counting behind the rating nudge.
 */
#include "screens/home/home_view_model.h"

#include "providers/app_mode_providers.h"
#include "providers/auth_provider.h"
#include "providers/latency_providers.h"
#include "providers/preferences_store_provider.h"
#include "providers/server_list_providers.h"
#include "providers/timing_providers.h"
#include "providers/vpn_provider.h"
#include "screens/home/home_status_text.h"
#include "screens/plans/plans_screen_model.h"
#include "screens/screen_routes.h"
#include "services/app_lifecycle.h"
#include "services/node_choice.h"
#include "services/preferences_store.h"
#include "utils/clock.h"
#include "utils/spawn_detached.h"
#include "views/dialog_presenter.h"
#include "views/node_offer_dialogs.h"
#include "views/server_card_content.h"
#include "views/snackbar_host.h"
#include "views/speed_text.h"

#include <algorithm>

namespace marvu {
namespace {

const QString expiryDismissedKey = QStringLiteral("expiryBannerDismissed");
constexpr int ratingDisplayMs = 6000;
constexpr qint64 countedSessionMinutes = 5;

// This text identifies one expiry when a banner is dismissed: a renewed membership has another
// expiry, so its text no longer matches the stored one and the banner can show again.
std::optional<QString> expiryText(const std::optional<User> &user)
{
    if (!user || !user->vipExpiresAt)
        return std::nullopt;
    return user->vipExpiresAt->toIsoString();
}

// Puts the new log lines into a copy of the old state; if that equals the new state, nothing else
// changed. Two states with equal lines give false, even when they are identical.
bool onlyLogLinesDiffer(const VpnState &previous, const VpnState &next)
{
    VpnStateChanges lines;
    lines.logLines = next.logLines();
    return previous.logLines() != next.logLines() && previous.copyWith(lines) == next;
}

// For these causes recoveryKind() offers the VPN settings; other causes, or none, lead to another
// server.
bool consentBlocksConnecting(const std::optional<VpnConsentCause> &cause)
{
    return cause == VpnConsentCause::blockedByAlwaysOn || cause == VpnConsentCause::blockedByPolicy ||
           cause == VpnConsentCause::cancelledUnverified;
}

}  // namespace

HomeViewModel::HomeViewModel(QObject *parent) : ScreenViewModel(parent) {}

HomeViewModel::~HomeViewModel() = default;

void HomeViewModel::started()
{
    connect(this, &ScreenViewModel::localizationChanged, this, &HomeViewModel::changed);
    connect(this, &ScreenViewModel::shownChanged, this, &HomeViewModel::showAgain);
    // The timer source must be in place before startClock() below, which uses it without a check.
    m_timers = container().read(timerSourceProvider);
    m_lifecycle = container().read(appLifecycleProvider);
    m_preferences = container().read(preferencesStoreProvider);
    m_battery = std::make_unique<BatteryOptimizationService>(m_preferences);
    m_rating = std::make_unique<RatingNudgeService>(m_preferences);
    connect(m_lifecycle.get(), &AppLifecycle::stateChanged, this, &HomeViewModel::onLifecycle);
    // The VPN listener further down does not fire at once, so the first state is read here, before
    // redrawClock() needs it.
    m_vpn = container().read(vpnProvider);
    if (m_lifecycle->state() == AppLifecycleState::resumed)
        startClock();
    redrawClock();
    // Loaded before the account watch, which fires at once and may make QML read the banner; a
    // dismissed one would otherwise flash up.
    m_dismissedExpiry = m_preferences->getString(expiryDismissedKey);

    m_authWatch = container().listen(
        authProvider,
        [this](const auto &, const AuthState &next) {
            m_auth = next;
            redraw();
        },
        ListenStart::fireImmediately);
    m_selectionWatch = container().listen(
        selectedServerProvider,
        [this](const auto &, const std::shared_ptr<const Server> &next) {
            m_selected = next;
            redraw();
        },
        ListenStart::fireImmediately);
    m_smartRouteWatch = container().listen(
        effectiveSmartRouteProvider,
        [this](const auto &, bool next) {
            m_smartRoute = next;
            redraw();
        },
        ListenStart::fireImmediately);
    // Without an immediate first call, this runs for changes alone, which is what the session
    // counting needs. The copy is updated before the early return, so m_vpn stays current even
    // when only log lines moved.
    m_vpnWatch = container().listen(vpnProvider, [this](const std::optional<VpnState> &previous, const VpnState &next) {
        m_vpn = next;
        // The engine publishes a state for every log line; home shows none of them.
        if (previous && onlyLogLinesDiffer(*previous, next))
            return;
        redraw();
        redrawClock();
        onVpnStateChange(previous, next);
    });
}

QString HomeViewModel::statusText() const
{
    return homeStatusText(m_vpn, localizations());
}

bool HomeViewModel::showErrorBlock() const
{
    return m_vpn.status() == VpnStatus::error && m_vpn.errorMessage().has_value();
}

QString HomeViewModel::errorText() const
{
    if (!showErrorBlock())
        return {};
    const QString text = translateVpnError(m_vpn.errorMessage(), localizations());
    // An error whose text equals the status line is left out, so the page does not say the same
    // thing twice.
    return text == statusText() ? QString() : text;
}

QString HomeViewModel::endedText() const
{
    return homeEndedText(m_vpn, localizations());
}

QString HomeViewModel::recoveryKind() const
{
    // QML reads the properties before the view model starts.
    if (isStarted() && consentBlocksConnecting(vpn().consentCause()))
        return QStringLiteral("settings");
    return QStringLiteral("another");
}

QString HomeViewModel::recoveryLabel() const
{
    return text(recoveryKind() == QLatin1String("settings") ? "homeOpenVpnSettings" : "homeTryAnotherServer");
}

bool HomeViewModel::showSwitchToGlobal() const
{
    // Offered only when smart routing is on and no consent cause is set, since changing the route
    // would not answer a consent problem.
    return showErrorBlock() && m_smartRoute && !vpn().consentCause().has_value();
}

QString HomeViewModel::connectBar() const
{
    switch (m_vpn.status()) {
    case VpnStatus::connecting:
        return QStringLiteral("connecting");
    case VpnStatus::connected:
        return QStringLiteral("connected");
    // Disconnected and error share the idle bar, and pressConnect() likewise starts a connection
    // from both.
    default:
        return QStringLiteral("idle");
    }
}

void HomeViewModel::redrawClock()
{
    std::chrono::seconds elapsed(0);
    if (m_vpn.status() == VpnStatus::connected && m_vpn.connectedSince()) {
        const auto now =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::current().now().time_since_epoch());
        const auto since = std::chrono::milliseconds(m_vpn.connectedSince()->toMSecsSinceEpoch());
        // The cast drops the fraction: 61,900 ms count as 61 seconds and read "00 : 01 : 01".
        // Without a connection or a start time, elapsed stays zero.
        elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - since);
    }
    m_elapsedText = marvu::elapsedText(elapsed);
    // The text is already updated when the page is hidden; only the signal waits.
    if (shown())
        emit clockTicked();
    else
        m_redrawHeld = true;
}

void HomeViewModel::redraw()
{
    if (shown())
        emit changed();
    else
        m_redrawHeld = true;
}

void HomeViewModel::showAgain()
{
    // The signal arrives for hiding as well as showing, hence the first test; the second avoids a
    // redraw when nothing happened meanwhile.
    if (!shown() || !m_redrawHeld)
        return;
    m_redrawHeld = false;
    emit changed();
    redrawClock();
}

QString HomeViewModel::downloadText() const
{
    return formatSpeed(m_vpn.downloadSpeed());
}

QString HomeViewModel::uploadText() const
{
    return formatSpeed(m_vpn.uploadSpeed());
}

bool HomeViewModel::supportDot() const
{
    return m_auth.user() && m_auth.user()->unreadTicketReplies > 0;
}

QString HomeViewModel::modeText() const
{
    return text(m_smartRoute ? "homeModeSmart" : "homeModeGlobal");
}

QVariantMap HomeViewModel::card() const
{
    return serverCardContent(m_vpn, m_selected, localizations()).toVariantMap();
}

QString HomeViewModel::bannerKind() const
{
    const std::optional<User> &signedIn = m_auth.user();
    // A user object alone is not enough: unless the status is authenticated, the banner is worked
    // out as for nobody.
    switch (expiryBannerState(m_auth.status() == AuthStatus::authenticated ? signedIn : std::nullopt)) {
    case ExpiryBannerState::none:
        return {};
    case ExpiryBannerState::soon:
        return expiryText(signedIn) == m_dismissedExpiry ? QString() : QStringLiteral("soon");
    case ExpiryBannerState::expired:
        return expiryText(signedIn) == m_dismissedExpiry ? QString() : QStringLiteral("expired");
    case ExpiryBannerState::degraded:
        return m_degradedClosed || signedIn->isFraudDegraded() ? QString() : QStringLiteral("degraded");
    }
    return {};
}

QString HomeViewModel::bannerText() const
{
    const QString kind = bannerKind();
    if (kind == QLatin1String("expired"))
        return text("expiryBannerExpired");
    if (kind == QLatin1String("degraded"))
        return text("expiryBannerDegraded");
    if (kind.isEmpty())
        return {};
    const qint64 days = m_auth.user() ? m_auth.user()->daysUntilExpiry().value_or(0) : 0;
    return text("expiryBannerSoon").arg(days);
}

QString HomeViewModel::bannerActionLabel() const
{
    const QString kind = bannerKind();
    if (kind.isEmpty())
        return {};
    return text(kind == QLatin1String("degraded") ? "expiryBannerUpgrade" : "expiryBannerRenew");
}

void HomeViewModel::pressConnect()
{
    switch (m_vpn.status()) {
    case VpnStatus::connecting:
        return;
    case VpnStatus::connected:
        spawnDetached(confirmDisconnect());
        return;
    default:
        if (requireSignIn())
            connectToServer();
    }
}

void HomeViewModel::connectToServer()
{
    // A chosen server is used as it is. Without one, the best of the list is picked by latency,
    // with an empty map when no latencies are loaded yet.
    const std::shared_ptr<const Server> chosen = m_selected;
    const QList<Server> list = servers();
    const std::optional<Server> target =
        chosen ? std::optional<Server>(*chosen)
               : pickBest(list, container().read(latenciesProvider).valueOr(LatencyMap()));
    // Tested before canConnect(), so such a server leads to the dialog and not to the general
    // message at the end.
    if (target && target->freeDisabled) {
        spawnDetached(showFreeBusyDialog(dialogs(), navigator(), localizations()));
        return;
    }
    if (target && target->canConnect()) {
        // The second argument is true when the server was picked here and false when the user
        // chose it.
        spawnDetached(vpn().connect(*target, !chosen));
        return;
    }
    // all_of() is true for an empty list, so emptiness is ruled out first; with no servers the
    // message is that none is available, not that the membership lacks them.
    const bool allLocked =
        !list.isEmpty() && std::all_of(list.begin(), list.end(), [](const Server &server) { return server.locked; });
    snackbar().show(SnackMessage::plain(text(allLocked ? "homeNoNodesForMembership" : "serverNoneAvailable")));
}

QCoro::Task<void> HomeViewModel::confirmDisconnect()
{
    const AliveToken alive = aliveToken();
    // The request is a named local: GCC destroys a temporary argument of an awaited call twice.
    ConfirmRequest request{text("homeDisconnectTitle"), text("homeDisconnectMessage"), text("homeDisconnect"),
                           text("homeCancel"), true};
    const bool confirmed = co_await confirm(dialogs(), std::move(request));
    // The dialog can outlast this view model, so the token is tested before vpn() is touched.
    if (confirmed && alive.isAlive())
        spawnDetached(vpn().disconnect(DisconnectReason::user));
}

void HomeViewModel::tryAnotherServer()
{
    const std::shared_ptr<const Server> chosen = m_selected;
    // With a and b tried last, c selected and a to d listed, only d can be a candidate.
    QSet<QString> excluded = vpn().lastTriedNodeIds();
    if (chosen)
        excluded.insert(chosen->id);
    QList<Server> candidates;
    for (const Server &server : servers()) {
        if (!excluded.contains(server.id) && !server.freeDisabled && server.canConnect())
            candidates.append(server);
    }
    const std::optional<Server> best = pickBest(candidates, container().read(latenciesProvider).valueOr(LatencyMap()));
    if (!best) {
        snackbar().show(SnackMessage::plain(text("serverNoneAvailable")));
        return;
    }
    // The selection is cleared only once a replacement is found, so a failed search leaves the
    // user's choice as it was.
    if (chosen)
        container().notifier(selectedServerProvider).select(std::nullopt);
    spawnDetached(vpn().connect(*best, true));
}

void HomeViewModel::switchToGlobalAndReconnect()
{
    // Called before either way of connecting, so the mode change is requested ahead of the new
    // attempt. Without a selected server, the attempt goes to one not tried last.
    container().notifier(appModeProvider).setSmartRouteCn(false);
    if (const std::shared_ptr<const Server> chosen = m_selected)
        spawnDetached(vpn().connect(*chosen, false));
    else
        tryAnotherServer();
}

void HomeViewModel::openVpnSettings()
{
    spawnDetached(vpn().openVpnSettings());
}

void HomeViewModel::openServerList()
{
    if (requireSignIn())
        navigator().push(serverListScreenRoute());
}

void HomeViewModel::openWorldMap()
{
    if (requireSignIn())
        navigator().push(worldMapScreenRoute());
}

void HomeViewModel::openAnnouncements()
{
    if (requireSignIn())
        navigator().push(announcementListScreenRoute());
}

void HomeViewModel::openInvite()
{
    if (requireSignIn())
        navigator().push(referralScreenRoute());
}

void HomeViewModel::openSupport()
{
    navigator().push(helpCenterScreenRoute());
}

void HomeViewModel::openAppMode()
{
    navigator().push(appModeScreenRoute());
}

void HomeViewModel::bannerAction()
{
    navigator().push(plansScreenRoute());
}

void HomeViewModel::closeBanner()
{
    const QString kind = bannerKind();
    if (kind == QLatin1String("degraded")) {
        // Kept in memory only, so this banner can return with a new view model, while a dismissed
        // expiry is stored in the preferences.
        m_degradedClosed = true;
        emit changed();
        return;
    }
    if (kind.isEmpty())
        return;
    if (const std::optional<QString> expiry = expiryText(m_auth.user())) {
        m_preferences->setString(expiryDismissedKey, *expiry);
        // bannerKind() compares with this member and not with the preferences, so both must be set
        // for the banner to go at once.
        m_dismissedExpiry = expiry;
    }
    emit changed();
}

void HomeViewModel::tapMapDot(const QString &serverId)
{
    if (requireSignIn())
        tapListedNode(serverId);
}

void HomeViewModel::onVpnStateChange(const std::optional<VpnState> &previous, const VpnState &next)
{
    // Counts a session that went straight from connected to disconnected, outside an automatic
    // reconnect, and lasted long enough: 5 minutes count, 4 do not, and a missing length reads as
    // 0. A connection that ends in an error is not counted.
    const bool counted = previous && previous->status() == VpnStatus::connected &&
                         next.status() == VpnStatus::disconnected && !next.isAutoReconnect() &&
                         next.lastSessionMinutes().value_or(0) >= countedSessionMinutes;
    if (!counted)
        return;
    m_battery->markSessionCompleted();
    // Recorded before shouldPrompt() is asked, so the answer can take this session into account.
    m_rating->recordSession();
    if (container().read(authProvider).status() == AuthStatus::authenticated && m_rating->shouldPrompt()) {
        m_rating->markPrompted();
        showRatingNudge();
    }
}

void HomeViewModel::showRatingNudge()
{
    snackbar().clearAll();
    SnackMessage message = SnackMessage::plain(text("ratingNudgeText"));
    message.actionLabel = text("ratingNudgeAction");
    message.displayMs = ratingDisplayMs;
    // The action captures the navigator and not the view model, so it does not depend on this
    // object when tapped; the navigator must still exist then.
    Navigator *pages = &navigator();
    message.action = [pages] { pages->push(feedbackScreenRoute()); };
    snackbar().show(std::move(message));
}

void HomeViewModel::onLifecycle(AppLifecycleState state)
{
    if (state == AppLifecycleState::resumed) {
        startClock();
        // Catches up on the time spent in the background without waiting for the first tick.
        redrawClock();
    } else {
        stopClock();
    }
}

void HomeViewModel::startClock()
{
    // Keeps a running timer, so repeated resumed states do not start a second one.
    if (m_clock)
        return;
    m_clock = m_timers->startPeriodic(std::chrono::seconds(1), [this] { redrawClock(); });
}

void HomeViewModel::stopClock()
{
    // The empty handle is also what lets startClock() start again.
    m_clock.reset();
    emit clockTicked();
}

QList<Server> HomeViewModel::servers() const
{
    // A list that has not loaded reads as empty, so callers end at their message that no server is
    // available.
    return container().read(serverListProvider).valueOr(ServerList());
}

VpnNotifier &HomeViewModel::vpn() const
{
    return container().notifier(vpnProvider);
}

}  // namespace marvu
