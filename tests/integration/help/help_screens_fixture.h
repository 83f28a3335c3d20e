/*
 * Gives the help screen tests a signed-in or signed-out provider container whose services are
 * objects the test also holds, and a ScreenContext over recording hosts. A test calls start()
 * first, then builds its model on context(). Because the container and the fixture share the
 * fakes, a test can make one fail or read what it recorded while the screen is using it.
 */
#pragma once

#include "fixtures/signing/scoped_trusted_keys.h"
#include "fixtures/signing/signed_mirror_list.h"
#include "fixtures/signing/test_signing_key.h"
#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/ui/fake_clipboard.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "fixtures/ui/fake_url_launcher.h"
#include "fixtures/ui/held_dialog_presenter.h"
#include "fixtures/ui/recording_share_sheet.h"
#include "integration/backend_client/backend_client_fixture.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/diagnostic_export_provider.h"
#include "providers/locale_notifier.h"
#include "providers/mirror_providers.h"
#include "providers/preferences_store_provider.h"
#include "providers/timing_providers.h"
#include "providers/url_launcher_provider.h"
#include "state/provider_container.h"
#include "support/eventually.h"
#include "utils/completer.h"
#include "views/screen_context.h"

#include <QTest>

#include <memory>

namespace marvu::test {

// The exported diagnostic file, recorded; it can be made to fail or to wait for the test.
class RecordingExport final : public DiagnosticExport {
public:
    // The call is counted and its role recorded before the wait, so a test can see a build that is
    // still held. fail is read after the wait and may therefore still be set while the build is
    // held.
    QCoro::Task<QString> buildExportBundle(std::optional<User> user) override
    {
        ++built;
        builtFor = user ? user->role : QStringLiteral("none");
        if (hold)
            co_await released.future();
        if (fail)
            throw std::runtime_error("disk full");
        co_return QStringLiteral("/private/diagnostic-1.json.gz");
    }

    int built = 0;
    QString builtFor;
    bool fail = false;
    bool hold = false;
    Completer<void> released;
};

// The help screens' view models over the fake backend (one base, so reads are not raced), with
// recording hosts, virtual timers, a lifecycle the test drives and a mirror service that trusts a key of the test.
class HelpScreensTest : public BackendClientTest {
protected:
    // Signed in as `role`, or signed out for none.
    void start(const char *role = "free", const char *language = "en")
    {
        // The sign-in and the language are stored before the container exists, so its providers
        // find them when they are first read.
        if (role)
            storeSignIn(validToken(QString::fromLatin1(role)), QStringLiteral("r1"), userJson(role));
        m_preferences->setString(LocaleNotifier::preferenceKey, QString::fromLatin1(language));
        m_container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
            authServiceProvider.overrideWithValue(m_authService),
            preferencesStoreProvider.overrideWithValue(m_preferences),
            timerSourceProvider.overrideWithValue(std::shared_ptr<TimerSource>(m_timers)),
            appLifecycleProvider.overrideWithValue(std::shared_ptr<AppLifecycle>(m_lifecycle)),
            urlLauncherProvider.overrideWithValue(std::shared_ptr<UrlLauncher>(m_launcher)),
            diagnosticExportProvider.overrideWithValue(std::shared_ptr<DiagnosticExport>(m_export)),
            mirrorServiceProvider.overrideWithValue(m_mirrors),
        });
        const Completer<void> decided;
        // Firing immediately covers a status that is already decided when the listener is added;
        // the wait below would otherwise miss it. The lambda holds a copy of the completer, which
        // shares its state with the one waited on.
        m_authWatch.emplace(m_container->listen(
            authProvider,
            [decided](const auto &, const AuthState &next) {
                if (next.status() != AuthStatus::unknown)
                    decided.complete();
            },
            ListenStart::fireImmediately));
        runTask(decided.future());
        m_localeWatch.emplace(m_container->listen(localeProvider, [](const auto &, const QString &) {}));
        // The stored language arrives later than the first read, so a model started before this
        // point could build its texts in another language.
        ASSERT_TRUE(eventually([&] { return m_container->read(localeProvider) == language; }));
    }

    // The context holds plain pointers into this fixture. A derived fixture's m_screen is
    // destroyed before these base members, so the pointers stay valid for the model's whole life.
    ScreenContext context() { return {m_container.get(), &m_navigator, &m_dialogs, &m_snacks, &m_clipboard, &m_share}; }

    // Must stay above m_trusted, whose initializer reads this key: members are initialized in the
    // order they are declared.
    TestSigningKey m_operator;
    ScopedTrustedKeys m_trusted{{{QStringLiteral("p1"), m_operator.spkiBase64()}}};
    std::shared_ptr<AuthService> m_authService = makeService();
    std::shared_ptr<MirrorService> m_mirrors = std::make_shared<MirrorService>(m_store);
    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<fake::VirtualTimerSource> m_timers = std::make_shared<fake::VirtualTimerSource>();
    std::shared_ptr<fake::FakeAppLifecycle> m_lifecycle = std::make_shared<fake::FakeAppLifecycle>();
    std::shared_ptr<FakeUrlLauncher> m_launcher = std::make_shared<FakeUrlLauncher>();
    std::shared_ptr<RecordingExport> m_export = std::make_shared<RecordingExport>();
    FakeNavigator m_navigator;
    HeldDialogPresenter m_dialogs;
    FakeSnackbarHost m_snacks;
    FakeClipboard m_clipboard;
    RecordingShareSheet m_share;
    std::unique_ptr<ProviderContainer> m_container;
    // Both subscriptions are declared after the container, so they are destroyed before it.
    std::optional<ProviderSubscription> m_authWatch;
    std::optional<ProviderSubscription> m_localeWatch;
};

}  // namespace marvu::test
