#pragma once

#include "models/app_update_manifest.h"
#include "models/updater_result.h"
#include "utils/completer.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace marvu {

class AppUpdateService;
class HttpCancellation;
class Timer;

// The modal dialog that offers an update and carries it out: download, verification and hand-over to
// the installer for a direct offer, the store page otherwise. Its state lives while the dialog is
// open; closing it in any way cancels a running download. `showIfNeeded` opens it.
class UpdateDialog : public ScreenViewModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(UpdateDialogModel)
    QML_UNCREATABLE("made by UpdateDialog::showIfNeeded")
    Q_PROPERTY(Stage stage READ stage NOTIFY changed)
    Q_PROPERTY(bool isForce READ isForce CONSTANT)
    Q_PROPERTY(bool canClose READ canClose NOTIFY changed)
    Q_PROPERTY(bool showLater READ showLater NOTIFY changed)
    Q_PROPERTY(bool showMainButton READ showMainButton NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY localizationChanged)
    Q_PROPERTY(QString versionName READ versionName CONSTANT)
    Q_PROPERTY(QString sizeText READ sizeText CONSTANT)
    Q_PROPERTY(QString reasonText READ reasonText NOTIFY localizationChanged)
    Q_PROPERTY(bool showLastAttempt READ showLastAttempt CONSTANT)
    Q_PROPERTY(QString lastAttemptHeadline READ lastAttemptHeadline NOTIFY localizationChanged)
    Q_PROPERTY(QString lastAttemptAdvice READ lastAttemptAdvice NOTIFY localizationChanged)
    Q_PROPERTY(QString laterText READ laterText NOTIFY localizationChanged)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY localizationChanged)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY changed)
    Q_PROPERTY(bool progressIndeterminate READ progressIndeterminate NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString mainButtonText READ mainButtonText NOTIFY localizationChanged)

public:
    enum class Stage { idle, downloading, verifying, installing, error, permission };
    Q_ENUM(Stage)

    // Megabytes as the dialog shows sizes.
    static constexpr double bytesPerMegabyte = 1048576.0;
    // Progress redraws only for a change of at least this fraction.
    static constexpr double progressStep = 0.005;

    UpdateDialog(AppUpdateManifest manifest, std::optional<UpdaterResult> lastAttempt, QObject *parent = nullptr);
    ~UpdateDialog() override;

    // Opens the dialog for an offer and completes when it has closed; at once, showing nothing, when
    // nothing is offered.
    static QCoro::Task<void> showIfNeeded(ScreenContext context, AppUpdateManifest manifest,
                                          std::optional<UpdaterResult> lastAttempt = std::nullopt);

    Stage stage() const { return m_stage; }
    bool isForce() const { return m_manifest.action == UpdateAction::force; }
    // Closing is allowed after a failure, and for an optional offer unless installing.
    bool canClose() const;
    bool showLater() const;
    bool showMainButton() const { return m_stage == Stage::idle || m_stage == Stage::error; }
    QString title() const;
    QString versionName() const { return m_manifest.versionName.value_or(QString()); }
    QString sizeText() const;
    QString reasonText() const;
    bool showLastAttempt() const { return m_lastAttempt && !m_lastAttempt->ok; }
    QString lastAttemptHeadline() const { return text("updateLastAttemptHeadline"); }
    QString lastAttemptAdvice() const { return text("updateLastAttemptAdvice"); }
    QString laterText() const { return text("updateLater"); }
    QString releaseNotes() const;
    bool showProgress() const
    {
        return m_stage == Stage::downloading || m_stage == Stage::verifying || m_stage == Stage::installing;
    }
    // No known value: before the first progress and while verifying or installing.
    bool progressIndeterminate() const { return m_stage != Stage::downloading || m_progress == 0; }
    double progress() const { return m_progress; }
    QString progressText() const;
    QString stageText() const;
    // Shown in the error stage only.
    QString errorText() const { return m_stage == Stage::error ? m_errorText.value_or(QString()) : QString(); }
    QString mainButtonText() const;
    bool isClosed() const { return m_closed; }
    // Why the download was cancelled ("user", "dialog disposed"); empty while it is not.
    QString cancelReason() const;

    // The download's progress: redraws only for a change of the fraction by `progressStep` or more;
    // smaller changes are dropped whole, byte counts included. Ignored once closed.
    void onProgress(double fraction, qint64 received, qint64 total);

    // The main button: runs the update from the idle or error stage.
    Q_INVOKABLE void runUpdate();
    // "Later": cancels a running download (reason "user") and closes.
    Q_INVOKABLE void later();
    // Escape, back or a tap outside: closes only while closing is allowed.
    Q_INVOKABLE void requestClose();
    // The dialog has gone, whichever way: cancels a running download (reason "dialog disposed").
    Q_INVOKABLE void dispose();

signals:
    void changed();
    // The view should close the dialog.
    void closeRequested();

private:
    QCoro::Task<void> runDirect();
    QCoro::Task<void> runStore();
    QCoro::Task<void> pause(std::chrono::milliseconds duration);
    void fail(QString errorText);
    void close();
    AppUpdateService &service() const;

    AppUpdateManifest m_manifest;
    std::optional<UpdaterResult> m_lastAttempt;
    Stage m_stage = Stage::idle;
    double m_progress = 0;
    qint64 m_receivedBytes = 0;
    qint64 m_totalBytes = 0;
    std::optional<QString> m_errorText;
    std::shared_ptr<HttpCancellation> m_cancelToken;
    std::unique_ptr<Timer> m_pauseTimer;
    Completer<void> m_pauseDone;
    bool m_closed = false;
};

}  // namespace marvu
