#include "screens/referral/share_qr_sheet_model.h"

#include "services/logger_service.h"
#include "services/system/file_dialog_support.h"
#include "services/system/share_sheet.h"
#include "utils/debug_line.h"
#include "utils/exception_text.h"
#include "utils/spawn_detached.h"
#include "views/share_image.h"
#include "views/snackbar_host.h"

#include <QStandardPaths>

namespace marvu {

ShareQrSheetModel::ShareQrSheetModel(QObject *parent)
    : ScreenViewModel(parent),
      m_renderer([](QQuickItem *card) { return renderBoundaryToShareFile(card, privateFolder()); })
{
}

QString ShareQrSheetModel::privateFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/temp");
}

void ShareQrSheetModel::share(QQuickItem *card)
{
    spawnDetached(shareCard(card));
}

QCoro::Task<void> ShareQrSheetModel::shareCard(QQuickItem *card)
{
    if (m_busy)
        co_return;
    m_busy = true;
    emit busyChanged();
    const AliveToken alive = aliveToken();
    ShareSheet *sheet = shareSheet();
    std::optional<QString> unavailable;
    try {
        const std::optional<QString> path = co_await m_renderer(card);
        if (path && sheet)
            co_await sheet->shareFile(*path, QString());
    } catch (const FileDialogUnavailable &error) {
        LoggerService::instance().w(QStringLiteral("share"), QString::fromUtf8(error.what()));
        unavailable = text("fileDialogUnavailable");
    } catch (...) {
        debugLine(QStringLiteral("[ShareQrSheet] share failed: ") + exceptionText(std::current_exception()));
    }
    if (!alive)
        co_return;
    if (unavailable)
        snackbar().show(SnackMessage::plain(*unavailable));
    m_busy = false;
    emit busyChanged();
}

}  // namespace marvu
