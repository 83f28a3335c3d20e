#pragma once

#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/ui/held_dialog_presenter.h"
#include "integration/backend_client/backend_client_fixture.h"
#include "providers/auth_service_provider.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/server_list_reload_provider.h"
#include "providers/timing_providers.h"
#include "state/provider_container.h"
#include "support/eventually.h"
#include "views/screen_context.h"

#include <QTest>

namespace marvu::test {

// The membership screens' view models against the fake backend, in virtual time, with a
// hand-driven lifecycle and recording hosts. Signed in as a free user unless a test says otherwise.
class MembershipScreenTest : public BackendClientTest {
protected:
    void SetUp() override { storeSignIn(validToken(), QStringLiteral("r1")); }

    // A flow still waiting for a sheet ends once the sheet goes away.
    void TearDown() override
    {
        m_dialogs.closeAll();
        flushMicrotasks();
    }

    // The scope is made on first use, so a test can set the language first.
    ProviderContainer &scope()
    {
        if (!m_container) {
            m_container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
                authServiceProvider.overrideWithValue(m_authService),
                preferencesStoreProvider.overrideWithValue(m_preferences),
                systemLanguageProvider.overrideWithValue(m_language),
                timerSourceProvider.overrideWithValue(m_timers),
                appLifecycleProvider.overrideWithValue(m_lifecycle),
                serverListReloadProvider.overrideWithValue([this]() -> QCoro::Task<void> {
                    m_events.append(QStringLiteral("reload"));
                    co_return;
                }),
            });
        }
        return *m_container;
    }

    ScreenContext context() { return {&scope(), &m_navigator, &m_dialogs, &m_snackbar}; }

    QString m_language = QStringLiteral("en");
    std::shared_ptr<AuthService> m_authService = makeService();
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<fake::VirtualTimerSource> m_timers = std::make_shared<fake::VirtualTimerSource>();
    std::shared_ptr<fake::FakeAppLifecycle> m_lifecycle = std::make_shared<fake::FakeAppLifecycle>();
    FakeNavigator m_navigator;
    HeldDialogPresenter m_dialogs;
    FakeSnackbarHost m_snackbar;
    QStringList m_events;
    std::unique_ptr<ProviderContainer> m_container;
};

}  // namespace marvu::test
