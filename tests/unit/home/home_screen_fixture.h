/*
 * Gives the home and server list tests a scope with fixed inputs, plus the users and VPN states
 * they feed into it. A test sets plain fields such as the sign-in state, node list or language,
 * and the first call that needs the container builds it from them. Later changes go through the
 * notifiers, or through a container reset that builds everything again. The clock override and the
 * virtual timers share one manual clock, so expiry and elapsed times do not depend on the real
 * time.
 */
#pragma once

#include "fixtures/home/fixed_server_list_notifier.h"
#include "fixtures/home/recording_vpn_notifier.h"
#include "fixtures/home/sample_nodes.h"
#include "fixtures/home/settable_auth_notifier.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/stores/in_memory_secure_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/ui/held_dialog_presenter.h"
#include "providers/auth_provider.h"
#include "providers/latency_providers.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/secure_store_provider.h"
#include "providers/server_list_providers.h"
#include "providers/timing_providers.h"
#include "providers/vpn_provider.h"
#include "state/provider_container.h"
#include "support/run_task.h"
#include "utils/clock.h"
#include "views/screen_context.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace marvu::test {

inline SysMicros fixedNow()
{
    return SysMicros(std::chrono::seconds(1767225600));  // 2026-01-01 00:00:00 UTC
}

// `expiresIn` counts from the fixed now: 24h gives an expiry one day ahead, and a negative value
// gives one that has passed. Without it `vipExpiresAt` stays as a new User has it.
inline User sampleUser(const char *role, std::optional<std::chrono::seconds> expiresIn = std::nullopt)
{
    User user;
    user.id = QStringLiteral("u-1");
    user.username = QStringLiteral("ann");
    user.role = QString::fromLatin1(role);
    if (expiresIn)
        user.vipExpiresAt = IsoTime::utc(fixedNow() + *expiresIn);
    return user;
}

inline AuthState signedIn(User user)
{
    return AuthState(AuthStatus::authenticated, std::move(user), QStringLiteral("a"), QStringLiteral("r"));
}

// Connected to `server` since `ago` before the fixed now.
inline VpnState connectedTo(const Server &server, std::chrono::seconds ago = std::chrono::seconds(0))
{
    VpnStateChanges changes;
    changes.status = VpnStatus::connected;
    // The start is now minus `ago`, in milliseconds since the epoch: with 10 s it is 1767225590 s,
    // stored as 1767225590000.
    changes.connectedSince = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>((fixedNow() - ago).time_since_epoch()).count());
    changes.connectedServer = std::optional<Server>(server);
    return VpnState().copyWith(changes);
}

inline VpnState inStatus(VpnStatus status, std::optional<QString> error = std::nullopt)
{
    VpnStateChanges changes;
    changes.status = status;
    changes.errorMessage = error;
    return VpnState().copyWith(changes);
}

// The connection screens' view models on a scope of their own: a recording engine, a settable
// sign-in state, a fixed node list with fixed latencies, in-memory stores, virtual time on a fixed
// clock, a hand-driven lifecycle and recording hosts.
class HomeScreenTest : public testing::Test {
protected:
    // The container is still empty here, so providers and view models are created with the manual
    // clock already in place.
    HomeScreenTest() { Clock::override(&m_clock); }

    // The order matters. Open dialogs are closed and the code waiting on them runs while the
    // container still exists; the override goes last, because m_clock dies with this object. A
    // derived fixture's view model is already gone, as its members are destroyed before this body
    // runs.
    ~HomeScreenTest() override
    {
        m_dialogs.closeAll();
        flushMicrotasks();
        m_container.reset();
        Clock::override(nullptr);
    }

    // Built on first use and kept until m_container is reset; the next call then builds a new one
    // from the fields as they are at that time.
    ProviderContainer &scope()
    {
        if (!m_container) {
            m_container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
                vpnProvider.overrideWith([this] {
                    auto vpn = std::make_unique<fake::RecordingVpnNotifier>();
                    // The container owns the notifier and this pointer only borrows it, so it is
                    // valid until m_container is reset and again after the next build.
                    m_vpn = vpn.get();
                    return vpn;
                }),
                authProvider.overrideWith([this] { return std::make_unique<fake::SettableAuthNotifier>(m_auth); }),
                serverListProvider.overrideWith(
                    [this] { return std::make_unique<fake::FixedServerListNotifier>(m_list); }),
                latenciesProvider.overrideWith([this](Ref) -> QCoro::Task<LatencyMap> { co_return m_latencies; }),
                preferencesStoreProvider.overrideWithValue(m_preferences),
                secureStoreProvider.overrideWithValue(m_secure),
                systemLanguageProvider.overrideWithValue(m_language),
                timerSourceProvider.overrideWithValue(m_timers),
                appLifecycleProvider.overrideWithValue(m_lifecycle),
            });
            // This read creates the notifier right away, so m_vpn is set before scope() returns.
            m_container->read(vpnProvider);
        }
        return *m_container;
    }

    ScreenContext context() { return {&scope(), &m_navigator, &m_dialogs, &m_snackbar}; }

    fake::RecordingVpnNotifier &vpn()
    {
        scope();
        return *m_vpn;
    }

    void setVpn(const VpnState &state) { vpn().setState(state); }

    void setAuth(AuthState state)
    {
        // The cast holds because scope() overrides this provider with a SettableAuthNotifier.
        static_cast<fake::SettableAuthNotifier &>(scope().notifier(authProvider)).setState(std::move(state));
    }

    // Searches m_list, so an id that is not in it, or a list without a value, changes nothing.
    void select(const QString &id)
    {
        for (const Server &server : m_list.valueOr({})) {
            if (server.id == id)
                scope().notifier(selectedServerProvider).select(server);
        }
    }

    QStringList pushedPages() const
    {
        QStringList pages;
        for (const Route &route : m_navigator.stack)
            pages.append(route.page.fileName());
        return pages;
    }

    // Declared before m_timers, which is built with its address.
    ManualClock m_clock{fixedNow()};
    AuthState m_auth = signedIn(sampleUser("user"));
    AsyncValue<ServerList> m_list = AsyncValue<ServerList>::data(fake::sampleNodes());
    LatencyMap m_latencies;
    // Handed over when the container is built, so a later change needs a container reset to take
    // effect.
    QString m_language = QStringLiteral("en");
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<InMemorySecureStore> m_secure = std::make_shared<InMemorySecureStore>();
    std::shared_ptr<fake::VirtualTimerSource> m_timers = std::make_shared<fake::VirtualTimerSource>(&m_clock);
    std::shared_ptr<fake::FakeAppLifecycle> m_lifecycle = std::make_shared<fake::FakeAppLifecycle>();
    FakeNavigator m_navigator;
    HeldDialogPresenter m_dialogs;
    FakeSnackbarHost m_snackbar;
    fake::RecordingVpnNotifier *m_vpn = nullptr;
    std::unique_ptr<ProviderContainer> m_container;
};

}  // namespace marvu::test
