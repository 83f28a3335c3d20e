/*
 * Offers a file for saving elsewhere through a QML dialog and tells the awaiting caller how it
 * ended. A share keeps the source path with a completer and emits the request; the dialog's answer
 * either copies the file and completes or fails the completer, or cancels, which completes it
 * normally. Both answers take the pending share out first, so it is answered once.
 */
#include "services/system/qml_share_sheet.h"

#include "services/system/file_dialog_support.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace marvu {

QmlShareSheet::~QmlShareSheet()
{
    cancel();
}

QCoro::Task<void> QmlShareSheet::shareFile(QString path, QString)
{
    // A second request while the dialog is open ends the first as cancelled.
    cancel();
    FileDialogSupport::require("share file");
    const Completer<void> done;
    m_pending = Pending{path, done};
    const QString fileName = QFileInfo(path).fileName();
    if (!m_asked) {
        // Announced before saveRequested, so a dialog created in response to askedChanged can
        // already be listening for the request.
        m_asked = true;
        emit askedChanged();
    }
    emit saveRequested(QUrl::fromLocalFile(FileDialogSupport::startFolder() + QLatin1Char('/') + fileName),
                       fileTypeFilter(fileName));
    co_await done.future();
}

void QmlShareSheet::saveTo(const QUrl &target)
{
    if (!m_pending)
        return;
    const Pending pending = *std::exchange(m_pending, std::nullopt);
    try {
        if (!target.isLocalFile())
            throw ShareFailed("share file: not a local file: " + target.toString().toStdString());
        copyFile(pending.path, target.toLocalFile());
        pending.done.complete();
    } catch (...) {
        // The error goes to the task waiting in shareFile; the QML caller of saveTo does not see
        // it.
        pending.done.fail(std::current_exception());
    }
}

void QmlShareSheet::cancel()
{
    if (m_pending)
        std::exchange(m_pending, std::nullopt)->done.complete();
}

void QmlShareSheet::copyFile(const QString &source, const QString &target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        throw ShareFailed("share file: cannot read " + source.toStdString() + ": " + input.errorString().toStdString());
    QSaveFile output(target);
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed
    // write leaves an earlier target as it was.
    if (!output.open(QIODevice::WriteOnly) || output.write(input.readAll()) < 0 || !output.commit())
        throw ShareFailed("share file: cannot write " + target.toStdString() + ": " + output.errorString().toStdString());
}

QString QmlShareSheet::fileTypeFilter(const QString &fileName)
{
    // The suffix is what follows the first dot: "backup.tar.xz" gives "tar.xz" and the filter
    // "TAR.XZ (*.tar.xz)".
    const QString suffix = QFileInfo(fileName).completeSuffix();
    if (suffix.isEmpty())
        return {};
    return QStringLiteral("%1 (*.%2)").arg(suffix.toUpper(), suffix);
}

}  // namespace marvu
