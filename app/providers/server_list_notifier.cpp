/*
 * Keeps the node list in step with the sign-in. Each sign-in change goes through a microtask to
 * `followSignIn`, which cleans up after a departed user, switches the selection and starts a
 * fetch. Fetches meet in `doFetch`, which lets one run at a time, drops results for a viewer who
 * has changed, and then fits the selection to the new list. `m_viewer` is the shared reference
 * point for whom the list belongs to.
 */
#include "providers/server_list_notifier.h"

#include "models/selection_action.h"
#include "providers/auth_provider.h"
#include "providers/server_list_providers.h"
#include "providers/vpn_provider.h"
#include "services/api_service.h"
#include "services/auth_expired_exception.h"
#include "services/xray_config_file.h"
#include "utils/microtask.h"
#include "utils/spawn_detached.h"

#include <utility>

namespace marvu {

AsyncValue<ServerList> ServerListNotifier::build()
{
    m_api = ref().read(apiServiceProvider);
    // Makes the next known sign-in count as the first again, so it leads to a fetch even if the
    // viewer is unchanged.
    m_signInKnown = false;
    const AliveToken alive = aliveToken();
    const auto follow = [this, alive](const AuthState &next) {
        // Delayed so that `build` has returned its loading state before `followSignIn` sets
        // another, and so that the work runs outside the auth notification.
        scheduleMicrotask([this, alive, next] {
            if (alive)
                followSignIn(next);
        });
    };
    ref().listen(authProvider, [follow](const std::optional<AuthState> &, const AuthState &next) { follow(next); });
    // The listener hears later changes; this call handles the sign-in as it stands now.
    follow(ref().read(authProvider));
    return AsyncValue<ServerList>::loading();
}

ServerListNotifier::Viewer ServerListNotifier::viewer() const
{
    const AuthState signIn = ref().read(authProvider);
    Viewer viewer;
    viewer.guest = signIn.status() == AuthStatus::guest;
    // A user counts only while authenticated, so every other status gives a viewer without an id.
    if (signIn.status() == AuthStatus::authenticated && signIn.user())
        viewer.userId = signIn.user()->id;
    return viewer;
}

void ServerListNotifier::followSignIn(const AuthState &next)
{
    if (next.status() == AuthStatus::unknown)
        return;
    const Viewer previous = m_viewer;
    m_viewer = viewer();
    // `exchange` returns the old flag, so this is true once per build. With nobody signed in, the
    // viewer equals the default one, and only `first` carries it past the next check.
    const bool first = !std::exchange(m_signInKnown, true);
    if (!first && m_viewer == previous)
        return;
    SelectedServerNotifier &selection = ref().notifier(selectedServerProvider);
    // True for "a" to "b" and for "a" to nobody, but not for a guest who signs in, since there was
    // no user id to clean up after.
    if (!first && previous.userId && previous.userId != m_viewer.userId) {
        spawnDetached(m_api->forgetUser(*previous.userId));
        spawnDetached(selection.forgetUser(*previous.userId));
        removeXrayConfigs();
        setState(AsyncValue<ServerList>::data({}));
        // Without a fetch time the list counts as stale, so the next `refreshIfStale` loads again.
        m_lastFetchAt.reset();
    }
    spawnDetached(selection.setUser(m_viewer.userId));
    // After a sign-out to nobody this starts no fetch, and the emptied list stays.
    if (first || m_viewer.guest || m_viewer.userId)
        spawnDetached(fetch());
}

QCoro::Task<void> ServerListNotifier::fetch()
{
    co_await doFetch(false);
}

QCoro::Task<void> ServerListNotifier::refreshIfStale()
{
    if (m_fetchInFlight)
        co_return;
    // The limit is inclusive: a list 179 s old is kept, one of exactly 180 s is fetched again.
    const bool stale = m_lastFetchWasGuest || !m_lastFetchAt || Clock::current().now() - *m_lastFetchAt >= staleAfter;
    if (stale)
        co_await doFetch(true);
}

QCoro::Task<ServerList> ServerListNotifier::load(Viewer viewer)
{
    // A copy of its own keeps the service alive through the awaits below, whatever happens to the
    // notifier.
    const std::shared_ptr<ApiService> api = m_api;
    if (viewer.guest)
        co_return co_await api->fetchPreviewNodes();
    // Surfaces at the await in `doFetch`, which turns it into the error state like a failed
    // request.
    if (!viewer.userId)
        throw AuthExpiredException();
    co_return co_await api->fetchServers(*viewer.userId);
}

QCoro::Task<void> ServerListNotifier::doFetch(bool silent)
{
    if (m_fetchInFlight) {
        // A flag, not a count: three shown reloads during one fetch lead to a single further
        // fetch.
        if (!silent)
            m_refetchQueued = true;
        co_return;
    }
    // Set before the first await, so a call arriving while this one is suspended sees it.
    m_fetchInFlight = true;
    if (!silent)
        setState(state().reloading());
    const AliveToken alive = aliveToken();
    const Viewer viewer = this->viewer();
    std::optional<ServerList> servers;
    std::exception_ptr failure;
    try {
        servers = co_await load(viewer);
    } catch (...) {
        failure = std::current_exception();
    }
    // After the await the notifier may be gone, so no member may be touched before this check.
    if (!alive)
        co_return;
    // A list fetched for someone who has signed out meanwhile is dropped; the sign-in change
    // fetches again.
    if (viewer == m_viewer) {
        if (servers) {
            setState(AsyncValue<ServerList>::data(*servers));
            m_lastFetchAt = Clock::current().now();
            m_lastFetchWasGuest = viewer.guest;
            reconcileSelectedServer(*servers, viewer.guest);
        } else if (!silent || !state().hasValue()) {
            // A silent failure with a list on show changes nothing. The fetch time is not moved
            // either, so an old list stays stale and is tried again.
            setState(AsyncValue<ServerList>::error(failure));
        }
    }
    m_fetchInFlight = false;
    if (m_refetchQueued) {
        // Cleared before the next fetch, so a reload asked for during that one can queue again.
        m_refetchQueued = false;
        co_await doFetch(false);
    }
}

void ServerListNotifier::reconcileSelectedServer(const ServerList &servers, bool guest)
{
    SelectedServerNotifier &selection = ref().notifier(selectedServerProvider);
    const std::shared_ptr<const Server> current = selection.state();
    // `listed` owns a copy that `fresh` points into, so `fresh` is valid until this method
    // returns.
    const std::optional<Server> listed = current ? serverWithId(servers, current->id) : std::nullopt;
    const Server *fresh = listed ? &*listed : nullptr;
    switch (decideSelectionAction(current.get(), fresh)) {
    case SelectionAction::none:
        break;
    case SelectionAction::replace:
        selection.selectSilent(*fresh);
        break;
    case SelectionAction::markOffline:
        // The node is missing from the list here, so the new object is built from the current
        // selection and stored.
        selection.selectSilent(current->copyWith());
        break;
    case SelectionAction::clear:
        // For a guest, or while connected, the selection stays as it is; the next list decides
        // again. Otherwise the stored entry goes too.
        if (!guest && ref().read(vpnProvider).status() != VpnStatus::connected)
            selection.select(std::nullopt);
        break;
    }
}

}  // namespace marvu
