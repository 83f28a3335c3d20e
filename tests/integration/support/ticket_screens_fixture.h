#pragma once

#include "fixtures/stores/in_memory_preferences_store.h"
#include "fixtures/timing/fake_app_lifecycle.h"
#include "fixtures/ui/fake_dialog_presenter.h"
#include "fixtures/ui/fake_image_picker.h"
#include "fixtures/ui/fake_navigator.h"
#include "fixtures/ui/fake_snackbar_host.h"
#include "integration/support/manual_timers.h"
#include "integration/support/ticket_backend_fixture.h"
#include "providers/auth_provider.h"
#include "providers/auth_service_provider.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/support_context_providers.h"
#include "providers/ticket_providers.h"
#include "providers/timing_providers.h"
#include "screens/tickets/ticket_screen_hosts.h"
#include "state/provider_container.h"
#include "state/root_scope.h"
#include "support/eventually.h"
#include "utils/completer.h"
#include "views/screen_context.h"

#include <QTest>

#include <memory>

namespace marvu::test {

// Diagnostics that write a small file and record what they were asked for.
class RecordingDiagnostics final : public TicketDiagnostics {
public:
    explicit RecordingDiagnostics(QString folder) : m_folder(std::move(folder)) {}

    QCoro::Task<QString> buildUserBundle(std::optional<User> user) override
    {
        // Counted before the failure check, so a failed build is counted too and uses up a number:
        // after one failure the next file is diagnostic-2.json.gz.
        ++built;
        builtFor = user ? user->role : QStringLiteral("none");
        if (failBuild)
            throw std::runtime_error("disk full");
        const QString path = m_folder + QStringLiteral("/diagnostic-%1.json.gz").arg(built);
        // The file is a local of the coroutine, so it is closed and written out before the
        // awaiting code goes on with the path.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("bundle");
        co_return path;
    }

    QCoro::Task<TicketMessage> uploadTicketBundle(QString ticketId, QString bundlePath, QString accessToken) override
    {
        // Recorded before the failure check, so a refused upload still shows in the list. Message
        // ids follow the list's size: after one refusal the next upload yields "diag2".
        uploads.append({ticketId, bundlePath, accessToken});
        if (failUpload)
            throw std::runtime_error("upload refused");
        TicketMessage message;
        message.id = QStringLiteral("diag%1").arg(uploads.size());
        message.ticketId = ticketId;
        message.messageType = MessageType::DIAGNOSTIC;
        message.createdAt = IsoTime::now();
        co_return message;
    }

    // Filled by position from three strings, so the order of the fields must stay that of the
    // arguments of uploadTicketBundle.
    struct Upload {
        QString ticketId;
        QString bundlePath;
        QString token;
    };
    QList<Upload> uploads;
    int built = 0;
    QString builtFor;
    // Both switches are read at each call, so a test can let one attempt fail and the next
    // succeed.
    bool failBuild = false;
    bool failUpload = false;

private:
    QString m_folder;
};

class FixedDeviceContext final : public TicketDeviceContext {
public:
    TicketConnectionContext current() const override { return context; }
    TicketConnectionContext context;
};

// The ticket screens' view models over the fake backend, signed in as a stored user, with recording
// hosts, hand-driven poll timers and recording diagnostics.
class TicketScreensTest : public TicketBackendTest {
protected:
    TicketScreensTest() : TicketBackendTest(false) {}

    // Must run before hosts() or context() is used, because the container pointer is null until
    // then. The final assertion returns from this method alone; a test body that calls start()
    // itself carries on after a failure.
    void start(const char *language = "en")
    {
        // Stored before the scope exists, so that the locale provider finds it when it first reads
        // the preferences.
        m_preferences->setString(LocaleNotifier::preferenceKey, QString::fromLatin1(language));
        // The root scope, so that pages made in QML find it as the running client's do.
        m_root = std::make_unique<RootScope>(std::vector<ProviderOverride>{
            authServiceProvider.overrideWithValue(m_authService),
            preferencesStoreProvider.overrideWithValue(m_preferences),
            ticketServiceProvider.overrideWithValue(m_tickets),
            timerSourceProvider.overrideWithValue(m_timers.source()),
            appLifecycleProvider.overrideWithValue(m_lifecycle),
            ticketDiagnosticsProvider.overrideWithValue(std::shared_ptr<TicketDiagnostics>(m_diagnostics)),
            ticketDeviceContextProvider.overrideWithValue(std::shared_ptr<TicketDeviceContext>(m_deviceContext)),
            ticketDeviceInfoProvider.overrideWithValue(std::shared_ptr<DeviceInfoSource>(m_deviceInfo)),
        });
        m_container = &m_root->container();
        const Completer<void> decided;
        // Firing immediately covers a status that is already decided at this point; without it the
        // wait below would depend on a further change. The subscription is kept in a member, so
        // auth stays watched for the whole test.
        m_authWatch.emplace(m_container->listen(
            authProvider,
            [decided](const auto &, const AuthState &next) {
                if (next.status() != AuthStatus::unknown)
                    decided.complete();
            },
            ListenStart::fireImmediately));
        runTask(decided.future());
        // The listener is empty because just the subscription is wanted; the value itself is
        // awaited by reading the provider below.
        m_localeWatch.emplace(m_container->listen(localeProvider, [](const auto &, const QString &) {}));
        ASSERT_TRUE(eventually([&] { return m_container->read(localeProvider) == language; }));
    }

    // The pointers lead into this fixture and are valid as long as it lives. The last field, the
    // token of the calling screen, is left empty for a test to fill in.
    TicketScreenHosts hosts() { return {m_container, &m_navigator, &m_dialogs, &m_snacks, {}}; }
    ScreenContext context() { return {m_container, &m_navigator, &m_dialogs, &m_snacks}; }

    std::shared_ptr<InMemoryPreferencesStore> m_preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<RecordingDiagnostics> m_diagnostics = std::make_shared<RecordingDiagnostics>(m_files.path());
    std::shared_ptr<FixedDeviceContext> m_deviceContext = std::make_shared<FixedDeviceContext>();
    ManualTimers m_timers;
    std::shared_ptr<fake::FakeAppLifecycle> m_lifecycle = std::make_shared<fake::FakeAppLifecycle>();
    FakeNavigator m_navigator;
    FakeDialogPresenter m_dialogs;
    FakeSnackbarHost m_snacks;
    FakeImagePicker m_picker;
    // Declared after the fakes and before the two watches. Members are destroyed in reverse order,
    // so the watches end first, then the scope, and the fakes it uses go last.
    std::unique_ptr<RootScope> m_root;
    // Points into m_root, which owns the container.
    ProviderContainer *m_container = nullptr;
    std::optional<ProviderSubscription> m_authWatch;
    std::optional<ProviderSubscription> m_localeWatch;
};

}  // namespace marvu::test
