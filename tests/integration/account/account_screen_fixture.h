#pragma once

#include "fixtures/home/lines_vpn_notifier.h"
#include "fixtures/ui/fake_clipboard.h"
#include "fixtures/ui/fake_dialog_presenter.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/ui/memory_preferences_store.h"
#include "integration/backend_client/backend_client_fixture.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/server_list_reload_provider.h"
#include "providers/vpn_provider.h"
#include "screens/about/about_update_check.h"
#include "state/provider_container.h"
#include "support/eventually.h"
#include "utils/completer.h"
#include "views/screen_context.h"

#include <QTest>

#include <memory>
#include <optional>

namespace marvu::test {

// The update check with a scripted outcome: `offerAfterCheck` becomes the state when a check ends,
// a held check waits for `release`, and a failing one throws.
class ScriptedUpdateCheck final : public AboutUpdateCheck {
public:
    QCoro::Task<void> refreshAuthenticated() override
    {
        ++checks;
        if (hold)
            co_await m_release.future();
        if (fail)
            throw std::runtime_error("manifest check failed");
        setState(offerAfterCheck);
    }

    QCoro::Task<void> showUpdateDialog(DialogPresenter &) override
    {
        ++dialogsShown;
        co_return;
    }

    void offer(bool offered) { setState(offered); }
    void release() { m_release.complete(); }

    int checks = 0;
    int dialogsShown = 0;
    bool offerAfterCheck = false;
    bool hold = false;
    bool fail = false;

private:
    Completer<void> m_release;
};

// The account pages' view models against the fake backend, signed in as a stored user, with
// recording hosts. The scope is made on first use, so a test can store its user and language first.
class AccountScreenTest : public BackendClientTest {
protected:
    void SetUp() override { storeSignIn(validToken(), QStringLiteral("r1")); }

    ProviderContainer &scope()
    {
        if (!m_container) {
            m_container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
                authServiceProvider.overrideWithValue(m_authService),
                preferencesStoreProvider.overrideWithValue(m_preferences),
                systemLanguageProvider.overrideWithValue(QStringLiteral("en")),
                serverListReloadProvider.overrideWithValue([this]() -> QCoro::Task<void> {
                    m_events.append(QStringLiteral("reload"));
                    co_return;
                }),
                vpnProvider.overrideWith([] { return std::make_unique<fake::LinesVpnNotifier>(); }),
                aboutUpdateCheckProvider.overrideWith([] { return std::make_unique<ScriptedUpdateCheck>(); }),
            });
            // Kept alive for the whole test, as the root scope keeps them.
            m_keepAlive.emplace_back(m_container->listen(authProvider, [](const auto &, const AuthState &) {}));
            m_keepAlive.emplace_back(m_container->listen(localeProvider, [](const auto &, const QString &) {}));
            EXPECT_TRUE(eventually([this] { return m_container->read(authProvider).status() != AuthStatus::unknown; }));
        }
        return *m_container;
    }

    // Ends the scope; the next use makes a new one over the same stores.
    void dropScope()
    {
        m_keepAlive.clear();
        m_container.reset();
    }

    ScreenContext context() { return {&scope(), &m_navigator, &m_dialogs, &m_snackbar, &m_clipboard}; }

    // Starts a view model of type M on this test's context.
    template <typename M>
    std::unique_ptr<M> open()
    {
        auto model = std::make_unique<M>();
        model->start(context());
        return model;
    }

    // After the start-up read of the stored language, which would otherwise win.
    void useLanguage(const char *code)
    {
        scope();
        flushMicrotasks();
        scope().notifier(localeProvider).setLocale(QString::fromLatin1(code));
        ASSERT_TRUE(eventually([&] { return scope().read(localeProvider) == QLatin1String(code); }));
    }

    fake::LinesVpnNotifier &engine() { return static_cast<fake::LinesVpnNotifier &>(scope().notifier(vpnProvider)); }
    ScriptedUpdateCheck &updates()
    {
        return static_cast<ScriptedUpdateCheck &>(scope().notifier(aboutUpdateCheckProvider));
    }

    std::shared_ptr<AuthService> m_authService = makeService();
    std::shared_ptr<MemoryPreferencesStore> m_preferences = std::make_shared<MemoryPreferencesStore>();
    FakeNavigator m_navigator;
    FakeDialogPresenter m_dialogs;
    FakeSnackbarHost m_snackbar;
    FakeClipboard m_clipboard;
    QStringList m_events;
    std::unique_ptr<ProviderContainer> m_container;
    std::vector<ProviderSubscription> m_keepAlive;
};

}  // namespace marvu::test
