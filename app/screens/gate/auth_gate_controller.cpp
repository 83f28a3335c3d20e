/*
 * Drives the root view from three watched states: onboarding, sign-in and VPN. Every change leads
 * to a recomputed page name, while sign-in and VPN changes also start side work such as binding
 * the server selection, refreshing the user or opening the quota wall. Work that needs a visible
 * window is queued by afterFrame() and released by frameRendered(), which hands it to microtasks.
 * Coroutines copy the shared services they need into locals and check an alive token before going
 * back to the controller's members. The three flags cleared in resetFlags() limit how often the
 * post-login flow, the nudge and the wall appear.
 */
#include "screens/gate/auth_gate_controller.h"

#include "models/user.h"
#include "providers/auth_provider.h"
#include "providers/onboarding_provider.h"
#include "providers/timing_providers.h"
#include "providers/vpn_provider.h"
#include "screens/plans/plans_screen_model.h"
#include "services/app_lifecycle.h"
#include "services/logger_service.h"
#include "state/provider_container.h"
#include "utils/microtask.h"
#include "utils/spawn_detached.h"
#include "views/dialog_presenter.h"
#include "views/navigator.h"
#include "views/snackbar_host.h"

namespace marvu {
namespace {

const QString QuotaExceededKey = QStringLiteral("vpnErrorQuotaExceeded");
const QString UpdateTag = QStringLiteral("Update");

QUrl quotaWallPage()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/gate/QuotaWallSheet.qml"));
}

}  // namespace

AuthGateController::AuthGateController(QObject *parent) : ScreenViewModel(parent) {}

AuthGateController::~AuthGateController() = default;

void AuthGateController::started()
{
    ProviderContainer &scope = container();
    // The services are read before any listener is registered, because the handlers below
    // dereference these pointers.
    m_services = scope.read(gateServicesProvider);
    m_updates = scope.read(gateUpdateHooksProvider);
    m_updateDialog = scope.read(singleUpdateDialogProvider);
    m_lifecycle = scope.read(appLifecycleProvider);
    connect(m_lifecycle.get(), &AppLifecycle::stateChanged, this,
            [this](AppLifecycleState state) { onLifecycleChanged(int(state)); });

    spawnDetached(m_services->startMirrorsAndBlocklist());
    // A 426 before the first frame has nobody to show a dialog to; the callbacks come after it.
    afterFrame([this] { installBackendCallbacks(); });

    m_onboardingWatch = scope.listen(
        onboardingProvider, [this](const auto &, const std::optional<bool> &) { updatePageLater(); },
        ListenStart::fireImmediately);
    m_authWatch = scope.listen(authProvider, [this](const std::optional<AuthState> &previous, const AuthState &next) {
        updatePageLater();
        onSignInChanged(previous, next);
    });
    m_vpnWatch = scope.listen(vpnProvider, [this](const auto &, const VpnState &next) { onVpnChanged(next); });
    // A stored sign-in can be restored before the gate listens: it still gets its post-login flow.
    if (const AuthState current = authState(); current.status() == AuthStatus::authenticated)
        onSignInChanged(std::nullopt, current);
    // The first page is set directly rather than in a later turn. The update queued by the
    // onboarding listener then finds the same name and emits nothing.
    updatePage();
}

AuthState AuthGateController::authState() const
{
    return container().read(authProvider);
}

// The signal asks the window for a repaint, so the queue is served even when nothing on screen has
// changed. Without a window the work stays queued until frameRendered() is called.
void AuthGateController::afterFrame(std::function<void()> work)
{
    m_frameWork.push_back(std::move(work));
    emit frameWanted();
}

void AuthGateController::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window) {
        // Both directions are cut: the old window's frames must not release work any more, and
        // frameWanted must not repaint it.
        disconnect(m_window, nullptr, this, nullptr);
        disconnect(this, nullptr, m_window, nullptr);
    }
    m_window = window;
    if (window) {
        // frameSwapped comes from the render thread: the work runs on this one.
        connect(window, &QQuickWindow::frameSwapped, this, &AuthGateController::frameRendered, Qt::QueuedConnection);
        connect(this, &AuthGateController::frameWanted, window, &QQuickWindow::update);
    }
    emit windowChanged();
}

void AuthGateController::frameRendered()
{
    if (m_frameWork.empty())
        return;
    const AliveToken alive = aliveToken();
    // The queue is emptied before any work runs, so work that calls afterFrame() again waits for
    // the next frame. Each item checks the token itself, because an earlier one may have ended the
    // controller.
    for (std::function<void()> &work : std::exchange(m_frameWork, {})) {
        scheduleMicrotask([alive, work = std::move(work)] {
            if (alive)
                work();
        });
    }
}

void AuthGateController::updatePageLater()
{
    // The screen that changed the state may still be running the change; it goes in a later turn.
    const AliveToken alive = aliveToken();
    scheduleMicrotask([this, alive] {
        if (alive)
            updatePage();
    });
}

// Onboarding is decided before sign-in: an unknown onboarding state gives "progress" and an unseen
// introduction gives "onboarding", whatever the sign-in status. Guests and signed-in users both
// get "shell".
void AuthGateController::updatePage()
{
    const std::optional<bool> seen = container().read(onboardingProvider);
    QString next;
    if (!seen) {
        next = QStringLiteral("progress");
    } else if (!*seen) {
        next = QStringLiteral("onboarding");
    } else {
        switch (authState().status()) {
        case AuthStatus::unknown:
            next = QStringLiteral("progress");
            break;
        case AuthStatus::unauthenticated:
            next = QStringLiteral("login");
            break;
        case AuthStatus::guest:
        case AuthStatus::authenticated:
            next = QStringLiteral("shell");
            break;
        }
    }
    // An unchanged name emits nothing, so a mere user refresh does not make the view rebuild its
    // page.
    if (next == m_page)
        return;
    m_page = next;
    emit pageChanged();
}

void AuthGateController::installBackendCallbacks()
{
    // The callbacks are handed to a shared service that can outlive the controller, so each tests
    // the token before using it.
    const AliveToken alive = aliveToken();
    m_services->installBackendCallbacks(
        [this, alive] {
            // Every 426 schedules its own check; the dialog itself stays one at a time.
            if (!alive)
                return;
            afterFrame([this] { spawnDetached(checkAfterUpgradeRequired()); });
        },
        [this, alive] {
            if (alive && authState().status() == AuthStatus::authenticated)
                spawnDetached(container().notifier(vpnProvider).handleQuotaCutoff());
        });
}

QCoro::Task<void> AuthGateController::checkAfterUpgradeRequired()
{
    const AliveToken alive = aliveToken();
    // The local copy keeps the hooks alive during the check, even if the controller and its member
    // go away.
    const std::shared_ptr<GateUpdateHooks> updates = m_updates;
    UpdateOffer offer = co_await updates->checkAnonymous();
    if (!alive || offer.action == UpdateOfferAction::none)
        co_return;
    co_await m_updateDialog->showIfNeeded(dialogs(), std::move(offer));
}

void AuthGateController::onSignInChanged(const std::optional<AuthState> &previous, const AuthState &next)
{
    const std::optional<User> &previousUser = previous ? previous->user() : std::optional<User>();
    // Only a rise counts: going from 2 to 3 unread replies notifies, going from 3 to 0 does not.
    // The first call has no previous user and stays silent.
    if (previousUser && next.user() && next.user()->unreadTicketReplies > previousUser->unreadTicketReplies)
        spawnDetached(m_services->notifyTicketReply(next.user()->unreadTicketReplies, aliveToken()));

    const AuthStatus status = next.status();
    const bool wasAuthenticated = previous && previous->status() == AuthStatus::authenticated;
    if (!previous || previous->status() != status) {
        // Start-up settling from unknown to signed out or guest is not a real change. It leaves
        // the page stack alone and skips everything below, including the sign-out cleanup.
        if (previous && previous->status() == AuthStatus::unknown
            && (status == AuthStatus::unauthenticated || status == AuthStatus::guest))
            return;
        navigator().popToRoot();
    }

    // Repeated authenticated states, such as a refreshed user, find the flag set and queue
    // nothing. Only sign-out clears it.
    if (status == AuthStatus::authenticated && !m_postLoginScheduled) {
        m_postLoginScheduled = true;
        afterFrame([this] { spawnDetached(runPostLoginFlow()); });
    }

    if (status == AuthStatus::authenticated && !wasAuthenticated) {
        const std::shared_ptr<GateServices> services = m_services;
        const std::optional<QString> userId = next.user() ? std::optional(next.user()->id) : std::nullopt;
        // One coroutine runs both calls in order, so the list is requested only after the
        // selection is bound to this user.
        spawnDetached([services, userId]() -> QCoro::Task<void> {
            co_await services->bindSelection(userId);
            co_await services->fetchServerList();
        });
        services->invalidatePlans();
    }

    // The role changed within one sign-in, so the server list is fetched again. The selection is
    // marked stale only while the VPN is not connected, which leaves a running connection's
    // selection as it is.
    if (status == AuthStatus::authenticated && wasAuthenticated && previousUser && next.user()
        && previousUser->role != next.user()->role) {
        if (container().read(vpnProvider).status() != VpnStatus::connected)
            m_services->markSelectionStale();
        spawnDetached(m_services->fetchServerList());
    }

    // Sign-out ends the connection, rearms the per-sign-in flags, unbinds the selection and clears
    // the update manifest, so the next account starts without the previous one's state.
    if (status == AuthStatus::unauthenticated) {
        spawnDetached(container().notifier(vpnProvider).disconnect(std::nullopt));
        resetFlags();
        spawnDetached(m_services->bindSelection(std::nullopt));
        m_updates->clearManifest();
    }
}

void AuthGateController::resetFlags()
{
    m_postLoginScheduled = false;
    m_quotaWallArmed = true;
    m_quotaNudgeShown = false;
}

QCoro::Task<void> AuthGateController::runPostLoginFlow()
{
    // The flow waited for a frame, and the user may have signed out in the meantime.
    if (authState().status() != AuthStatus::authenticated)
        co_return;
    const AliveToken alive = aliveToken();
    const std::shared_ptr<GateUpdateHooks> updates = m_updates;
    // Started detached, so the quota nudge does not wait for the update steps that follow.
    spawnDetached(refreshThenNudge());
    co_await updates->reportPendingHealthPing();
    std::optional<UpdaterVerdict> verdict = co_await updates->consumeUpdaterResult();
    // Logged before the verdict is moved into the dialog call, and also when no dialog follows.
    if (verdict) {
        if (verdict->ok)
            LoggerService::instance().i(UpdateTag, verdict->summary);
        else
            LoggerService::instance().w(UpdateTag, verdict->summary);
    }
    co_await updates->refreshAuthenticated();
    if (!alive)
        co_return;
    UpdateOffer offer = updates->currentManifest();
    if (offer.action != UpdateOfferAction::none)
        co_await m_updateDialog->showIfNeeded(dialogs(), std::move(offer), std::move(verdict));
}

QCoro::Task<void> AuthGateController::refreshThenNudge()
{
    const AliveToken alive = aliveToken();
    const std::shared_ptr<GateServices> services = m_services;
    co_await services->refreshMe();
    if (alive)
        maybeShowQuotaNudge();
}

void AuthGateController::maybeShowQuotaNudge()
{
    if (m_quotaNudgeShown)
        return;
    const std::optional<User> user = authState().user();
    const std::optional<double> ratio = user ? quotaFraction(*user) : std::nullopt;
    // The nudge covers ratios from nudgeRatio up to but not including 1.0: 0.90 shows it, 0.80 and
    // 1.0 do not. The flag is set only after this test, so a low ratio leaves the nudge available
    // for later.
    if (!ratio || *ratio < nudgeRatio || *ratio >= 1.0)
        return;
    m_quotaNudgeShown = true;
    SnackMessage nudge = SnackMessage::plain(text("gateNudgeText"));
    nudge.actionLabel = text("gateViewMembership");
    nudge.displayMs = 5000;
    Navigator *pages = &navigator();
    // Captures the navigator rather than the controller, so pressing the action does not reach
    // back into this object.
    nudge.action = [pages] { pages->push(plansScreenRoute()); };
    snackbar().show(std::move(nudge));
}

void AuthGateController::onVpnChanged(const VpnState &next)
{
    // Each new connection attempt rearms the wall. Repeated quota errors from the same attempt
    // then open it once.
    if (next.status() == VpnStatus::connecting) {
        m_quotaWallArmed = true;
        return;
    }
    if (next.status() != VpnStatus::error || next.errorMessage() != QuotaExceededKey || !m_quotaWallArmed
        || authState().status() != AuthStatus::authenticated)
        return;
    m_quotaWallArmed = false;
    afterFrame([this] { spawnDetached(showQuotaWall()); });
}

QCoro::Task<void> AuthGateController::showQuotaWall()
{
    const AliveToken alive = aliveToken();
    const std::optional<User> user = authState().user();
    const QString role = user ? user->role : QString();
    Navigator *pages = &navigator();
    DialogRequest wall;
    wall.page = quotaWallPage();
    wall.properties.insert(QStringLiteral("title"), text("gateWallTitle"));
    wall.properties.insert(QStringLiteral("body"), text(isPaidRole(role) ? "gateWallBodyPaid" : "gateWallBodyFree"));
    wall.properties.insert(QStringLiteral("actionLabel"), text("gateViewMembership"));
    wall.properties.insert(QStringLiteral("laterLabel"), text("gateWallLater"));
    const QVariant choice = co_await dialogs().present(std::move(wall));
    // A dismissed sheet yields no "plans" answer, so only the explicit choice opens the membership
    // page.
    if (alive && choice.toString() == QLatin1String("plans"))
        pages->push(plansScreenRoute());
}

void AuthGateController::onLifecycleChanged(int state)
{
    // Returning to the foreground refreshes data only for signed-in users; guests and signed-out
    // users trigger no requests here.
    if (AppLifecycleState(state) != AppLifecycleState::resumed || authState().status() != AuthStatus::authenticated)
        return;
    spawnDetached(m_services->refreshMe());
    spawnDetached(m_services->refreshServerListIfStale());
}

}  // namespace marvu
