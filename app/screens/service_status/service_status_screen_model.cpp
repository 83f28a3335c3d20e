/*
 * Backs the service status screen: it offers links to the status channels, restores the mirror
 * list from a code and shares a diagnostic file. The links follow the public configuration, which
 * started() watches, and fall back to fixed ones. Restoring and exporting run as coroutines that
 * can outlive the screen, so each takes an AliveToken at its start and checks it after waiting,
 * before it touches the screen again. Their results reach the user as snackbar messages.
 */
#include "screens/service_status/service_status_screen_model.h"

#include "providers/app_config_providers.h"
#include "providers/auth_provider.h"
#include "providers/diagnostic_export_provider.h"
#include "providers/mirror_providers.h"
#include "providers/url_launcher_provider.h"
#include "services/logger_service.h"
#include "services/mirror_service.h"
#include "services/system/clipboard.h"
#include "services/system/file_dialog_support.h"
#include "services/system/share_sheet.h"
#include "state/provider_container.h"
#include "utils/spawn_detached.h"
#include "views/navigator.h"
#include "views/open_link_or_offer_copy.h"
#include "views/snackbar_host.h"

namespace marvu {
namespace {

QString linkOr(const std::optional<QString> &link, const QString &fallback)
{
    // A channel that is present but empty counts as left out too.
    return link && !link->isEmpty() ? *link : fallback;
}

SnackMessage timedSnack(const QString &text, int displayMs)
{
    SnackMessage message = SnackMessage::plain(text);
    message.displayMs = displayMs;
    return message;
}

}  // namespace

ServiceStatusScreenModel::ServiceStatusScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    connect(this, &ScreenViewModel::localizationChanged, this, &ServiceStatusScreenModel::changed);
}

void ServiceStatusScreenModel::started()
{
    // Fires at once with the present state, so a configuration loaded earlier is used without
    // waiting for a change. The subscription is kept in a member to go on listening.
    m_configWatch = container().listen(
        appPublicConfigProvider,
        [this](const auto &, const AsyncValue<AppPublicConfig> &next) {
            m_config = next;
            emit changed();
        },
        ListenStart::fireImmediately);
}

QString ServiceStatusScreenModel::telegramLink() const
{
    // The value may be read only when there is one, so loading and failure take the default before
    // value() is touched.
    return m_config.hasValue() ? linkOr(m_config.value().statusChannelTelegram, defaultTelegramLink) : defaultTelegramLink;
}

QString ServiceStatusScreenModel::gitHubLink() const
{
    return m_config.hasValue() ? linkOr(m_config.value().statusChannelGitHub, defaultGitHubLink) : defaultGitHubLink;
}

void ServiceStatusScreenModel::openLink(const QString &link)
{
    openLinkOrOfferCopy(link, *container().read(urlLauncherProvider), snackbar(), clipboard(),
                        {text("linkNoBrowser"), text("copyLinkAction"), QStringLiteral("Copied: ")});
}

void ServiceStatusScreenModel::copyLink(const QString &link)
{
    if (Clipboard *board = clipboard())
        board->setText(link);
    snackbar().show(timedSnack(QStringLiteral("Copied: ") + link, copiedDisplayMs));
}

DialogRequest ServiceStatusScreenModel::restoreDialog(const QString &code)
{
    return {QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/service_status/RecoveryCodeDialog.qml")),
            {{QStringLiteral("code"), code}}};
}

void ServiceStatusScreenModel::restore()
{
    spawnDetached(restoreNow());
}

QCoro::Task<void> ServiceStatusScreenModel::restoreNow()
{
    // Taken before the first co_await, while the screen is certainly there; the object itself
    // cannot be asked once it may be gone.
    const AliveToken alive = aliveToken();
    QString code;
    if (Clipboard *board = clipboard())
        code = board->text().value_or(QString()).trimmed();
    // The dialog answers the field's text for "Restore"; Cancel and any other way out answer nothing.
    const QVariant answer = co_await dialogs().present(restoreDialog(code));
    // The type tells "Restore" from the other ways out: an empty field still answers a string and
    // goes on to the import.
    if (!alive.isAlive() || answer.typeId() != QMetaType::QString)
        co_return;
    const std::shared_ptr<MirrorService> mirrors = container().read(mirrorServiceProvider);
    // Without a mirror service the import is not tried and the message is the one for a failed
    // restore.
    const bool restored = mirrors && co_await mirrors->importSignedConfig(answer.toString());
    if (!alive.isAlive())
        co_return;
    snackbar().show(timedSnack(text(restored ? "serviceStatusRestored" : "serviceStatusNotRestored"), restoreDisplayMs));
}

void ServiceStatusScreenModel::exportDiagnostic()
{
    spawnDetached(exportNow());
}

QCoro::Task<void> ServiceStatusScreenModel::exportNow()
{
    const AliveToken alive = aliveToken();
    // Both messages and the snackbar host are fetched before any waiting, so the handlers below
    // need nothing from the screen but the check that it is still alive.
    const QString failed = text("serviceStatusExportFailed");
    const QString unavailable = text("fileDialogUnavailable");
    SnackbarHost *snacks = &snackbar();
    try {
        const std::optional<User> user = container().read(authProvider).user();
        // Held as a shared pointer, so the exporter stays alive while the bundle is built even if
        // its provider lets go of it.
        const std::shared_ptr<DiagnosticExport> diagnostics = container().read(diagnosticExportProvider);
        const QString bundle = co_await diagnostics->buildExportBundle(user);
        if (!alive.isAlive())
            co_return;
        ShareSheet *sheet = shareSheet();
        if (!sheet)
            throw ShareFailed("no share sheet on this system");
        co_await sheet->shareFile(bundle, text("serviceStatusShareText"));
    } catch (const FileDialogUnavailable &error) {
        // The reason is logged even when the screen has gone; only the message needs a living
        // screen.
        LoggerService::instance().w(QStringLiteral("diagnostics"), QString::fromUtf8(error.what()));
        if (alive.isAlive())
            snacks->show(SnackMessage::plain(unavailable));
    } catch (const std::exception &) {
        if (alive.isAlive())
            snacks->show(SnackMessage::plain(failed));
    }
}

void ServiceStatusScreenModel::back()
{
    navigator().pop();
}

}  // namespace marvu
