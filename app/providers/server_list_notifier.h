#pragma once

#include "models/auth_state.h"
#include "models/server.h"
#include "state/async_value.h"
#include "state/notifier.h"
#include "utils/clock.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <chrono>
#include <memory>
#include <optional>

namespace marvu {

class ApiService;

using ServerList = QList<Server>;

// The node list behind serverListProvider, for every screen and the connection engine. Guests get
// the public preview, signed-in users their account's list. At most one fetch runs at a time:
// shown reloads asked for meanwhile collapse into one more, silent ones are dropped. Each fresh
// list is reconciled with the remembered selection.
//
// The list follows the sign-in: the first fetch waits until the sign-in state is known, a newly
// signed-in user (or a guest) gets a fetch, and when a user signs out their cached list, stored
// selection and the proxy engine's configuration (all holding node credentials) are removed and the
// list in memory is emptied.
class ServerListNotifier : public Notifier<AsyncValue<ServerList>> {
public:
    static constexpr std::chrono::seconds staleAfter{180};

    // A reload shown as such (loading, then the list or the failure). Never throws.
    QCoro::Task<void> fetch();
    // A silent fetch when the last list was a guest preview, there was none, or it is 180 s old.
    QCoro::Task<void> refreshIfStale();

protected:
    AsyncValue<ServerList> build() override;

private:
    struct Viewer {
        bool guest = false;
        std::optional<QString> userId;
        bool operator==(const Viewer &) const = default;
    };

    QCoro::Task<void> doFetch(bool silent);
    QCoro::Task<ServerList> load(Viewer viewer);
    void reconcileSelectedServer(const ServerList &servers, bool guest);
    void followSignIn(const AuthState &next);
    Viewer viewer() const;

    std::shared_ptr<ApiService> m_api;
    bool m_fetchInFlight = false;
    bool m_refetchQueued = false;
    bool m_lastFetchWasGuest = false;
    std::optional<SysMicros> m_lastFetchAt;
    bool m_signInKnown = false;
    Viewer m_viewer;
};

}  // namespace marvu
