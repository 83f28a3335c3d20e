/*
 * Drives one update offer from the first tap to the installer or the store page. runUpdate()
 * starts a detached run, which moves m_stage forward and emits changed(); most of what the view
 * shows is derived from that stage. A run can outlast the dialog, so after each wait it checks
 * that the object exists and is not closed before touching it. Every way of closing ends in
 * dispose(), which sets m_closed, ends a pause and cancels the download through the shared token.
 */
#include "screens/update/update_dialog.h"

#include "providers/app_update_providers.h"
#include "providers/timing_providers.h"
#include "services/app_update_service.h"
#include "services/http_cancellation.h"
#include "services/update_host.h"
#include "services/update_mirrors_exhausted_exception.h"
#include "services/update_signature_exception.h"
#include "state/provider_container.h"
#include "utils/spawn_detached.h"
#include "utils/timer_source.h"
#include "views/dialog_presenter.h"

#include <QPointer>

#include <cmath>

namespace marvu {
namespace {

const QUrl dialogPage(QStringLiteral("qrc:/qt/qml/Marvu/screens/update/UpdateDialog.qml"));

// One decimal: 1572864 bytes give "1.5".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / UpdateDialog::bytesPerMegabyte, 'f', 1);
}

}  // namespace

// One token serves all runs of this dialog, retries included. That works because cancelling goes
// together with closing, after which runUpdate() refuses to start.
UpdateDialog::UpdateDialog(AppUpdateManifest manifest, std::optional<UpdaterResult> lastAttempt, QObject *parent)
    : ScreenViewModel(parent), m_manifest(std::move(manifest)), m_lastAttempt(std::move(lastAttempt)),
      m_cancelToken(std::make_shared<HttpCancellation>())
{
}

UpdateDialog::~UpdateDialog()
{
    dispose();
}

QCoro::Task<void> UpdateDialog::showIfNeeded(ScreenContext context, AppUpdateManifest manifest,
                                             std::optional<UpdaterResult> lastAttempt)
{
    if (manifest.action == UpdateAction::none)
        co_return;
    const std::unique_ptr<UpdateDialog> dialog =
        std::make_unique<UpdateDialog>(std::move(manifest), std::move(lastAttempt));
    // Started before the page is presented, so the model has its context when the view first reads
    // it.
    dialog->start(context);
    DialogRequest request;
    request.page = dialogPage;
    // The view gets a bare pointer. This coroutine owns the dialog and keeps it alive until
    // present() completes.
    request.properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject *>(dialog.get()));
    co_await context.dialogs->present(std::move(request));
    // Covers a dialog that was closed without close(). After an earlier dispose() it leaves the
    // first cancel reason in place.
    dialog->dispose();
}

bool UpdateDialog::canClose() const
{
    return m_stage == Stage::error || (!isForce() && m_stage != Stage::installing);
}

bool UpdateDialog::showLater() const
{
    // Wider than canClose(): while downloading or verifying, "Later" is offered even for a forced
    // update, although Escape or a tap outside does not close it then.
    switch (m_stage) {
    case Stage::idle:
    case Stage::error:
        return canClose();
    case Stage::downloading:
    case Stage::verifying:
        return true;
    case Stage::installing:
    case Stage::permission:
        return false;
    }
    return false;
}

QString UpdateDialog::title() const
{
    return text(isForce() ? "updateTitleRequired" : "updateTitleAvailable");
}

QString UpdateDialog::sizeText() const
{
    // The size appears only together with a version name.
    if (!m_manifest.versionName || !m_manifest.sizeBytes)
        return {};
    return megabytes(*m_manifest.sizeBytes) + QStringLiteral(" MB");
}

QString UpdateDialog::reasonText() const
{
    if (m_manifest.reason == u"faulty")
        return text("updateReasonFaulty");
    if (m_manifest.reason == u"below_minimum")
        return text("updateReasonBelowMinimum");
    return {};
}

QString UpdateDialog::releaseNotes() const
{
    // Every language but Chinese gets the English notes. Neither text stands in for the other;
    // blank notes come back empty, and others keep their own spacing.
    const QString &notes = languageCode() == u"zh" ? m_manifest.releaseNotesZh : m_manifest.releaseNotesEn;
    return notes.trimmed().isEmpty() ? QString() : notes;
}

QString UpdateDialog::progressText() const
{
    // At 0.25 with 5242880 of 20971520 bytes this ends in "25% (5.0 / 20.0 MB)".
    return text("updateDownloading") + QStringLiteral(" %1% (%2 / %3 MB)")
                                           .arg(QString::number(m_progress * 100, 'f', 0), megabytes(m_receivedBytes),
                                                megabytes(m_totalBytes));
}

QString UpdateDialog::stageText() const
{
    switch (m_stage) {
    case Stage::downloading:
        return progressText();
    case Stage::verifying:
        return text("updateVerifying");
    case Stage::installing:
        return text("updateInstalling");
    default:
        return {};
    }
}

QString UpdateDialog::mainButtonText() const
{
    return text(m_manifest.channel == UpdateChannel::direct ? "updateNow" : "updateOpenStore");
}

void UpdateDialog::runUpdate()
{
    // Ignores a second tap while a run is under way, and taps that arrive after closing.
    if (m_closed || !showMainButton())
        return;
    if (m_manifest.channel == UpdateChannel::direct)
        spawnDetached(runDirect());
    else
        spawnDetached(runStore());
}

void UpdateDialog::later()
{
    if (m_closed || !showLater())
        return;
    // Must come before close(): dispose() leaves an already cancelled token alone, so the reason
    // stays "user" and does not become "dialog disposed".
    if (m_stage == Stage::downloading || m_stage == Stage::verifying)
        m_cancelToken->cancel(QStringLiteral("user"));
    close();
}

void UpdateDialog::requestClose()
{
    if (!m_closed && canClose())
        close();
}

void UpdateDialog::dispose()
{
    // Set before the pause is completed, because that can resume runDirect(), which must already
    // find the dialog closed.
    m_closed = true;
    m_pauseTimer.reset();
    m_pauseDone.complete();
    if (!m_cancelToken->isCancelled())
        m_cancelToken->cancel(QStringLiteral("dialog disposed"));
}

void UpdateDialog::close()
{
    // State is settled before the signal, so a handler that calls dispose() again finds the work
    // done.
    dispose();
    emit closeRequested();
}

QString UpdateDialog::cancelReason() const
{
    return m_cancelToken->reason();
}

AppUpdateService &UpdateDialog::service() const
{
    return *container().read(appUpdateServiceProvider);
}

QCoro::Task<void> UpdateDialog::runDirect()
{
    // Leaves idle and error before the first wait, so one dialog runs one update at a time.
    m_stage = Stage::downloading;
    m_progress = 0;
    m_errorText.reset();
    emit changed();
    // Turns null when the dialog is destroyed. Tests put it first, so m_closed is not read from a
    // dead object. `updates` likewise holds the service for the run.
    const QPointer<UpdateDialog> self(this);
    const std::shared_ptr<AppUpdateService> updates = container().read(appUpdateServiceProvider);
    QString package;
    // The handlers are tried in order: the two specific failures get localized texts, anything
    // else shows its own message. A failure that arrives after closing is dropped.
    try {
        // Named: GCC 12 destroys temporaries inside a co_await operand twice.
        const AppUpdateService::ProgressCallback progress = [self](double fraction, qint64 received, qint64 total) {
            if (self)
                self->onProgress(fraction, received, total);
        };
        package = co_await updates->downloadAndVerify(m_manifest, m_cancelToken, progress);
    } catch (const UpdateMirrorsExhaustedException &) {
        if (self && !self->m_closed)
            self->fail(self->text("updateAllMirrorsFailed"));
        co_return;
    } catch (const UpdateSignatureException &) {
        if (self && !self->m_closed)
            self->fail(self->text("updateSignatureRefused"));
        co_return;
    } catch (const std::exception &error) {
        if (self && !self->m_closed)
            self->fail(QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self || m_closed)
        co_return;
    // downloadAndVerify() has already returned here, so this stage lasts only as long as the
    // pause.
    m_stage = Stage::verifying;
    emit changed();
    co_await pause(AppUpdateService::handOverPause);
    if (!self || m_closed)
        co_return;
    // Recorded before the launch, so a failure here stops the hand-over. The call is not awaited,
    // so m_closed alone is tested after it.
    try {
        updates->markExpectedVersion(m_manifest);
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
        co_return;
    }
    if (m_closed)
        co_return;
    m_stage = Stage::installing;
    emit changed();
    try {
        const QString expectedSha256 = m_manifest.sha256.value_or(QString());
        // After a successful launch the stage stays at installing, where neither "Later" nor
        // requestClose() closes the dialog.
        co_await updates->host().launchUpdater(package, expectedSha256);
    } catch (const std::exception &error) {
        if (self && !self->m_closed)
            self->fail(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> UpdateDialog::runStore()
{
    // Nothing is awaited in this run, so it needs no liveness check. On failure the dialog stays
    // open in the error stage, where the button can be tried again.
    try {
        service().openStore(m_manifest);
    } catch (const std::exception &error) {
        fail(QString::fromUtf8(error.what()));
        co_return;
    }
    close();
}

QCoro::Task<void> UpdateDialog::pause(std::chrono::milliseconds duration)
{
    // Also ended by dispose, so the waiting run never outlives the dialog.
    m_pauseDone = Completer<void>();
    // The timer callback and the wait both use this local, so neither reaches for the dialog's
    // member after the dialog has gone.
    const Completer<void> done = m_pauseDone;
    m_pauseTimer = container().read(timerSourceProvider)->startOneShot(duration, [done] { done.complete(); });
    co_await done.future();
}

void UpdateDialog::onProgress(double fraction, qint64 received, qint64 total)
{
    // Compared with the last accepted fraction, so small steps add up: after 0.500, 0.503 is
    // dropped but 0.506 is taken.
    if (m_closed || std::abs(fraction - m_progress) < progressStep)
        return;
    m_progress = fraction;
    m_receivedBytes = received;
    m_totalBytes = total;
    emit changed();
}

void UpdateDialog::fail(QString errorText)
{
    // The error stage brings back the main button and permits closing, even for a forced update.
    m_stage = Stage::error;
    m_errorText = std::move(errorText);
    emit changed();
}

}  // namespace marvu
