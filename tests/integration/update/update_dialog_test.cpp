/*
 * Drives UpdateDialog through its stages with a real update service, the fake backend, a recording
 * host and a held presenter. A run goes from idle through downloading, verifying and installing,
 * or ends in error, and the tests watch it through stage(), the changed and closeRequested signals
 * and the host's records. Network replies arrive through the Qt event loop in real time, while the
 * pause in verifying runs on virtual time and ends when a test advances m_timers. The container
 * has to exist before context() is used; open creates it on first use, and tests that skip open
 * call startContainer themselves.
 */
#include "fixtures/timing/virtual_timer_source.h"
#include "fixtures/ui/held_dialog_presenter.h"
#include "integration/update/update_backend_fixture.h"
#include "providers/app_update_providers.h"
#include "providers/locale_notifier.h"
#include "providers/preferences_store_provider.h"
#include "providers/timing_providers.h"
#include "screens/update/update_dialog.h"
#include "state/provider_container.h"
#include "support/qstring_printer.h"

#include <QSignalSpy>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

using namespace marvu;
using namespace marvu::fake;
using namespace marvu::test;
using namespace std::chrono_literals;

namespace {

using Stage = UpdateDialog::Stage;

class UpdateDialogTest : public UpdateBackendTest {
protected:
    UpdateDialogTest()
    {
        // The three paths choose how a download goes: the whole package, no answer at all so that
        // the run stays in downloading, or a 404 that fails the mirror.
        m_backend.route("GET", "/pkg.zip", FakeReply{FakeReply::Action::Respond, 200, {}, m_package, {}});
        m_backend.route("GET", "/hang.zip", FakeReply::hang());
        m_backend.route("GET", "/missing.zip", FakeReply::text(404, "no"));
    }

    void startContainer(const char *language = "en")
    {
        // Stored before the container is built, so the locale is already there when a provider
        // first reads it.
        m_preferences->setString(LocaleNotifier::preferenceKey, QString::fromLatin1(language));
        m_container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
            appUpdateServiceProvider.overrideWithValue(m_service),
            preferencesStoreProvider.overrideWithValue(std::shared_ptr<PreferencesStore>(m_preferences)),
            timerSourceProvider.overrideWithValue(std::shared_ptr<TimerSource>(m_timers)),
        });
    }

    // Creates the container on the first call and reuses it for later dialogs of the same test.
    // The language therefore counts on that first call; a different one later would not be stored,
    // and the wait below would run out.
    std::unique_ptr<UpdateDialog> open(AppUpdateManifest manifest, std::optional<UpdaterResult> lastAttempt = {},
                                       const char *language = "en")
    {
        if (!m_container)
            startContainer(language);
        auto dialog = std::make_unique<UpdateDialog>(std::move(manifest), std::move(lastAttempt));
        dialog->start(context());
        // The stored locale may arrive after start returns, so a dialog that does not yet have it
        // is given time in the event loop.
        if (QString::fromLatin1(language) != dialog->languageCode()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->languageCode() == language; }, 5000));
        }
        return dialog;
    }

    // Holds a raw pointer to the container, so a context is valid while m_container lives.
    ScreenContext context() { return {m_container.get(), nullptr, &m_presenter, nullptr, nullptr, nullptr}; }

    AppUpdateManifest direct(UpdateAction action, const QString &path = QStringLiteral("/pkg.zip")) const
    {
        AppUpdateManifest manifest = offer(m_package, {mirrorUrl(m_originA, path)});
        // Set after offer has signed the manifest. The forced runs below still pass verification,
        // so the action is not part of what the signature protects.
        manifest.action = action;
        return manifest;
    }

    // Polls while the event loop runs, so a stage that comes and goes between two polls can be
    // missed. Verifying can be awaited because it lasts until the virtual timer is advanced; error
    // lasts until the next run.
    static bool reaches(const UpdateDialog &dialog, Stage stage)
    {
        return QTest::qWaitFor([&] { return dialog.stage() == stage; }, 10000);
    }

    QByteArray m_package = package(3 * 1048576);
    // Built by a member initializer, which works because the base fixture's keys, host and
    // preferences are complete by then.
    std::shared_ptr<AppUpdateService> m_service = makeUpdateService();
    std::shared_ptr<VirtualTimerSource> m_timers = std::make_shared<VirtualTimerSource>();
    HeldDialogPresenter m_presenter;
    // Declared last so that it is destroyed first, while the service, timers and presenter its
    // providers and contexts refer to still exist.
    std::unique_ptr<ProviderContainer> m_container;
};

TEST_F(UpdateDialogTest, ClosingFollowsTheStageAndTheUrgencyThroughAWholeRun)
{
    struct Row {
        bool canClose;
        bool showLater;
        bool showMainButton;
        bool operator==(const Row &) const = default;
    };
    struct Case {
        UpdateAction action;
        std::map<Stage, Row> rows;
    };
    // What each stage must allow. A forced offer cannot be closed at idle, yet it offers Later
    // while downloading and verifying; installing allows nothing for either kind; error opens
    // every way out again and brings back the main button for a retry.
    const Case cases[] = {
        {UpdateAction::force,
         {{Stage::idle, {false, false, true}}, {Stage::downloading, {false, true, false}},
          {Stage::verifying, {false, true, false}}, {Stage::installing, {false, false, false}},
          {Stage::error, {true, true, true}}}},
        {UpdateAction::optional,
         {{Stage::idle, {true, true, true}}, {Stage::downloading, {true, true, false}},
          {Stage::verifying, {true, true, false}}, {Stage::installing, {false, false, false}},
          {Stage::error, {true, true, true}}}},
    };
    for (const Case &c : cases) {
        // The service reuses a verified package it finds on disk, so a file left by the previous
        // case would spare this one its download.
        QFile::remove(packageFile());
        m_host->launches.clear();
        // The refusal turns the launch into an error, which lets one run pass through all five
        // stages.
        m_host->refuseLaunch = PlatformError("SPAWN_FAILED", "Could not spawn updater");
        const std::unique_ptr<UpdateDialog> dialog = open(direct(c.action));
        std::map<Stage, Row> seen;
        // Keeps the last values seen for each stage, so a stage that signals more than once is
        // judged by its final state.
        const auto note = [&] { seen[dialog->stage()] = {dialog->canClose(), dialog->showLater(), dialog->showMainButton()}; };
        // Called by hand for idle, since the signal is not connected until the next line.
        note();
        QObject::connect(dialog.get(), &UpdateDialog::changed, note);

        dialog->runUpdate();
        ASSERT_TRUE(reaches(*dialog, Stage::verifying));
        // Pins the pause at 200 ms: nothing may happen at 199, and one more millisecond ends it.
        // The short real wait lets the event loop run, so a move made too early would show.
        m_timers->advance(199ms);
        QTest::qWait(20);
        EXPECT_EQ(dialog->stage(), Stage::verifying);
        m_timers->advance(1ms);
        ASSERT_TRUE(reaches(*dialog, Stage::error));
        EXPECT_EQ(seen, c.rows);
        EXPECT_EQ(dialog->errorText(), "PlatformError(SPAWN_FAILED, Could not spawn updater)");
        // The refused launch is recorded as well, which is why the retry below waits for a second
        // one.
        ASSERT_EQ(m_host->launches.size(), 1);
        EXPECT_EQ(m_host->launches[0], std::pair(packageFile(), *direct(c.action).sha256));
        // The pending values are written before the launch and stay after its refusal. The 9 is
        // the versionCode of the offer.
        EXPECT_EQ(m_preferences->getInt(AppUpdateService::pendingExpectedVersionKey), 9);
        EXPECT_EQ(m_preferences->getInt(AppUpdateService::pendingFromVersionKey), 8);
        EXPECT_EQ(m_preferences->getString(AppUpdateService::pendingExpectedShaKey), direct(c.action).sha256);

        // Retried: the verified package on disk is used again without a download, and the host accepts.
        m_host->refuseLaunch.reset();
        // Emptied so that the check at the end of the case sees requests made by the retry alone.
        m_backend.clearRequests();
        dialog->runUpdate();
        EXPECT_TRUE(dialog->errorText().isEmpty());
        ASSERT_TRUE(reaches(*dialog, Stage::verifying));
        m_timers->advance(200ms);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_host->launches.size() == 2; }, 5000));
        // An accepted launch leaves the dialog in installing; no later stage follows it.
        EXPECT_EQ(dialog->stage(), Stage::installing);
        EXPECT_TRUE(m_backend.requests().isEmpty());
    }
}

TEST_F(UpdateDialogTest, CloseRequestsGoThroughOnlyWhileClosingIsAllowed)
{
    // The 404 takes the run to error without a package, and error is where a forced dialog may be
    // closed.
    std::unique_ptr<UpdateDialog> dialog = open(direct(UpdateAction::force, "/missing.zip"));
    QSignalSpy forcedCloses(dialog.get(), &UpdateDialog::closeRequested);
    // At idle a forced offer ignores both ways out, so neither may emit the signal.
    dialog->requestClose();
    dialog->later();
    EXPECT_EQ(forcedCloses.size(), 0);
    dialog->runUpdate();
    ASSERT_TRUE(reaches(*dialog, Stage::error));
    dialog->requestClose();
    EXPECT_EQ(forcedCloses.size(), 1);

    dialog = open(direct(UpdateAction::optional));
    // A spy follows one object, so the replacement dialog needs its own.
    QSignalSpy closes(dialog.get(), &UpdateDialog::closeRequested);
    dialog->later();
    EXPECT_EQ(closes.size(), 1);
    dialog->runUpdate();
    EXPECT_EQ(dialog->stage(), Stage::idle);  // a closed dialog runs nothing
}

TEST_F(UpdateDialogTest, LaterDuringTheDownloadCancelsItEvenWhenForced)
{
    const std::unique_ptr<UpdateDialog> dialog = open(direct(UpdateAction::force, "/hang.zip"));
    QSignalSpy closes(dialog.get(), &UpdateDialog::closeRequested);
    dialog->runUpdate();
    // Waits until the request has reached the backend, so Later hits a download that is really
    // under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_backend.requests().size() == 1; }, 5000));
    // No byte count has been reported yet, so both sizes read 0.0 and the bar has no known end.
    EXPECT_TRUE(dialog->progressIndeterminate());
    EXPECT_EQ(dialog->progressText(), "Downloading… 0% (0.0 / 0.0 MB)");
    dialog->later();
    EXPECT_EQ(closes.size(), 1);
    EXPECT_EQ(dialog->cancelReason(), "user");
    // Removing the bypass routes comes as the cancelled run winds down, after later() has
    // returned. Waiting for it keeps the file check from running too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_host->removed == 1; }, 5000));
    EXPECT_FALSE(QFile::exists(packageFile()));
    EXPECT_EQ(dialog->stage(), Stage::downloading);  // nothing touched after closing
    EXPECT_TRUE(m_host->launches.isEmpty());
}

TEST_F(UpdateDialogTest, ADialogThatGoesAwayStopsItsRun)
{
    // Mid-download: cancelled as disposed.
    std::unique_ptr<UpdateDialog> dialog = open(direct(UpdateAction::optional, "/hang.zip"));
    dialog->runUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_backend.requests().size() == 1; }, 5000));
    dialog->dispose();
    // Disposing gives its own reason, distinct from the "user" that later() leaves.
    EXPECT_EQ(dialog->cancelReason(), "dialog disposed");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_host->removed == 1; }, 5000));

    // While verifying: nothing is recorded and the installer is not asked for.
    dialog = open(direct(UpdateAction::optional));
    dialog->runUpdate();
    ASSERT_TRUE(reaches(*dialog, Stage::verifying));
    // Destroys the dialog inside the 200 ms pause. Advancing a whole second then fires whatever is
    // still waiting, so a run that had outlived its dialog would record and launch here.
    dialog.reset();
    m_timers->advance(1s);
    QTest::qWait(50);
    EXPECT_FALSE(m_preferences->contains(AppUpdateService::pendingExpectedVersionKey));
    EXPECT_TRUE(m_host->launches.isEmpty());
    // The download had finished and verified, so the package stays for a later attempt, unlike one
    // cancelled midway.
    EXPECT_TRUE(QFile::exists(packageFile()));
}

TEST_F(UpdateDialogTest, ProgressRedrawsOnlyForSteps)
{
    // The hanging reply reports no progress of its own, so the values fed in below are the only
    // ones.
    const std::unique_ptr<UpdateDialog> dialog = open(direct(UpdateAction::optional, "/hang.zip"));
    dialog->runUpdate();
    QSignalSpy redraws(dialog.get(), &UpdateDialog::changed);
    struct Event {
        double fraction;
        bool redraws;
        const char *text;
    };
    // A step too small to redraw leaves the stored text alone too: after 0.004 the sizes still
    // read 0.0 / 0.0, and after 0.9999 they still read 99.6. At 0.006 the step counts, and 0.6
    // percent is shown rounded as 1%. Going back to 0.4 also redraws, so progress may fall.
    for (const Event &e : {Event{0.001, false, "Downloading… 0% (0.0 / 0.0 MB)"},
                           Event{0.004, false, "Downloading… 0% (0.0 / 0.0 MB)"},
                           Event{0.006, true, "Downloading… 1% (0.6 / 100.0 MB)"},
                           Event{0.5, true, "Downloading… 50% (50.0 / 100.0 MB)"},
                           Event{0.996, true, "Downloading… 100% (99.6 / 100.0 MB)"},
                           Event{0.9999, false, "Downloading… 100% (99.6 / 100.0 MB)"},
                           Event{0.4, true, "Downloading… 40% (40.0 / 100.0 MB)"}}) {
        const qsizetype before = redraws.size();
        // A megabyte is 1048576 bytes here: 0.006 of 100 MB is 629145 bytes, shown as 0.6.
        dialog->onProgress(e.fraction, qint64(e.fraction * 100 * 1048576), 100 * 1048576);
        EXPECT_EQ(redraws.size() > before, e.redraws) << e.fraction;
        EXPECT_EQ(dialog->progressText(), e.text) << e.fraction;
    }
    EXPECT_FALSE(dialog->progressIndeterminate());
    dialog->dispose();
    // After dispose a late report is dropped, so the progress stays at the last value accepted,
    // 0.4.
    dialog->onProgress(0.9, 1, 1);
    EXPECT_DOUBLE_EQ(dialog->progress(), 0.4);
}

TEST_F(UpdateDialogTest, ASlowStreamMovesTheProgressText)
{
    m_backend.route("GET", "/slow.zip", FakeReply::stream(200, {}, m_package, 15ms, true));
    const std::unique_ptr<UpdateDialog> dialog = open(direct(UpdateAction::optional, "/slow.zip"));
    QStringList texts;
    QObject::connect(dialog.get(), &UpdateDialog::changed, [&] {
        // Equal neighbours are skipped, so the list counts changes of text and not signals.
        if (dialog->stage() == Stage::downloading && (texts.isEmpty() || texts.last() != dialog->progressText()))
            texts.append(dialog->progressText());
    });
    dialog->runUpdate();
    ASSERT_TRUE(reaches(*dialog, Stage::verifying));
    // A lower bound, because how the stream splits into reads depends on timing.
    EXPECT_GE(texts.size(), 4) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.last(), "Downloading… 100% (3.0 / 3.0 MB)");
}

TEST_F(UpdateDialogTest, FailuresShowTheirOwnTexts)
{
    struct Case {
        const char *name;
        std::function<void(AppUpdateManifest &)> change;
        QString expected;
    };
    // Each row spoils one thing in an otherwise good manifest. The rows without mirrors or store
    // link are not signed again and still expect their own text, so those checks must come before
    // the signature check.
    const Case cases[] = {
        {"every mirror failed", [this](AppUpdateManifest &m) { m.mirrors = {mirrorUrl(m_originA, "/missing.zip")};
             // Signed again because the mirrors changed; otherwise the run would stop at the
             // signature and never try the mirror.
             m.signatures = {{"p1", m_signingKey.sign(m.manifestCanonicalBytes())}}; },
         "All mirrors failed. Please try again later."},
        {"signature", [](AppUpdateManifest &m) { m.signatures = {{"p1", QString(QByteArray(64, 'x').toBase64())}}; },
         "Update could not be verified and was blocked for your safety. Please try again later or download from an "
         "official channel."},
        {"no mirrors", [](AppUpdateManifest &m) { m.mirrors.clear(); }, "UpdateInstallException: manifest has no mirrors"},
        {"store without link", [](AppUpdateManifest &m) { m.channel = UpdateChannel::appStore; },
         "UpdateInstallException: storeUrl missing in manifest"},
    };
    for (const Case &c : cases) {
        // A fresh manifest for each row keeps one change from leaking into the next. It is forced,
        // so canClose at the end shows that the error opened the dialog.
        AppUpdateManifest manifest = direct(UpdateAction::force);
        c.change(manifest);
        const std::unique_ptr<UpdateDialog> dialog = open(manifest);
        dialog->runUpdate();
        ASSERT_TRUE(reaches(*dialog, Stage::error)) << c.name;
        EXPECT_EQ(dialog->errorText(), c.expected) << c.name;
        EXPECT_TRUE(dialog->canClose()) << c.name;
    }
}

TEST_F(UpdateDialogTest, AStoreOfferOpensItsPageAndCloses)
{
    AppUpdateManifest manifest = direct(UpdateAction::optional);
    manifest.channel = UpdateChannel::playStore;
    manifest.storeUrl = QStringLiteral("https://store.example/marvu");
    const std::unique_ptr<UpdateDialog> dialog = open(manifest);
    QSignalSpy closes(dialog.get(), &UpdateDialog::closeRequested);
    EXPECT_EQ(dialog->mainButtonText(), "Open Store");
    dialog->runUpdate();
    // The store path closes the dialog by itself once the page has been opened. It never leaves
    // idle and asks the backend for nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closes.size() == 1; }, 5000));
    EXPECT_EQ(m_launcher->opened, QList<QUrl>{QUrl("https://store.example/marvu")});
    EXPECT_EQ(dialog->stage(), Stage::idle);
    EXPECT_TRUE(m_backend.requests().isEmpty());
}

TEST_F(UpdateDialogTest, WhatTheOfferShows)
{
    AppUpdateManifest manifest = direct(UpdateAction::force);
    // 104858 bytes are just over a tenth of 1048576, so the size is shown as 3.1 MB.
    manifest.sizeBytes = 3 * 1048576 + 104858;
    manifest.reason = QStringLiteral("below_minimum");
    manifest.releaseNotesEn = QStringLiteral("Faster connects");
    manifest.releaseNotesZh = QStringLiteral("连接更快");
    // A failed last attempt is mentioned; the successful one given to the second dialog is not.
    std::unique_ptr<UpdateDialog> dialog = open(manifest, UpdaterResult{false, "mirror", 16, ""});
    EXPECT_EQ(dialog->title(), "Update Required");
    EXPECT_EQ(dialog->versionName(), "1.0.9");
    EXPECT_EQ(dialog->sizeText(), "3.1 MB");
    EXPECT_EQ(dialog->reasonText(), "Your app version is too old.");
    EXPECT_TRUE(dialog->showLastAttempt());
    EXPECT_EQ(dialog->releaseNotes(), "Faster connects");
    EXPECT_EQ(dialog->mainButtonText(), "Update Now");

    manifest.action = UpdateAction::optional;
    // Without a version name the size is blank as well, although sizeBytes is still set.
    manifest.versionName.reset();
    manifest.reason = QStringLiteral("faulty");
    // Notes of nothing but white space count as none, and the Chinese notes do not take their
    // place.
    manifest.releaseNotesEn = QStringLiteral("  \n\t ");
    dialog = open(manifest, UpdaterResult{true, "done", 0, ""});
    EXPECT_EQ(dialog->title(), "Update Available");
    EXPECT_EQ(dialog->sizeText(), "");
    EXPECT_EQ(dialog->reasonText(), "This version has a known issue. Please update.");
    EXPECT_FALSE(dialog->showLastAttempt());
    EXPECT_EQ(dialog->releaseNotes(), "");
    // A reason the dialog has no text for shows nothing, not the raw value.
    manifest.reason = QStringLiteral("other");
    EXPECT_EQ(open(manifest)->reasonText(), "");
}

TEST_F(UpdateDialogTest, ChineseNotesAndTextsFollowTheLocale)
{
    AppUpdateManifest manifest = direct(UpdateAction::force);
    manifest.releaseNotesEn = QStringLiteral("Faster connects");
    manifest.releaseNotesZh = QStringLiteral("连接更快");
    // The first open of this test, so "zh" is stored before the container is made.
    const std::unique_ptr<UpdateDialog> dialog = open(manifest, {}, "zh");
    EXPECT_EQ(dialog->releaseNotes(), "连接更快");
    EXPECT_EQ(dialog->title(), "需要更新");
    EXPECT_EQ(dialog->mainButtonText(), "立即更新");
}

TEST_F(UpdateDialogTest, ShowIfNeededOpensOnlyForAnOfferAndEndsWhenTheDialogCloses)
{
    startContainer();
    // Completes without asking the presenter for anything.
    runTask(UpdateDialog::showIfNeeded(context(), AppUpdateManifest::none));
    EXPECT_TRUE(m_presenter.requests.isEmpty());

    bool ended = false;
    // Kept in a named variable because the coroutine reads its captures from the lambda object
    // after it suspends; a temporary would be gone by then.
    const auto run = [&]() -> QCoro::Task<void> {
        co_await UpdateDialog::showIfNeeded(context(), direct(UpdateAction::force, "/hang.zip"));
        ended = true;
    };
    // A QCoro task starts running when it is called, so the presenter already has the request on
    // the next line.
    QCoro::Task<void> task = run();
    ASSERT_EQ(m_presenter.requests.size(), 1);
    EXPECT_EQ(m_presenter.requests[0].page.toString(), "qrc:/qt/qml/Marvu/screens/update/UpdateDialog.qml");
    // The page receives the dialog object through its "model" property, which lets the test start
    // the run as the page would.
    auto *model = qobject_cast<UpdateDialog *>(m_presenter.requests[0].properties.value("model").value<QObject *>());
    ASSERT_TRUE(model);
    model->runUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_backend.requests().size() == 1; }, 5000));
    // Gives a task that ends too early the time to show it.
    QTest::qWait(20);
    EXPECT_FALSE(ended);
    // Closing the page both ends the awaited task and cancels the hanging download, whose cleanup
    // is awaited below.
    m_presenter.closeNext(QVariant());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_host->removed == 1; }, 5000));
    EXPECT_FALSE(QFile::exists(packageFile()));
}

}  // namespace
