/*
 * Turns the dialog's signal and callbacks into one awaitable answer. A pick stores a completer,
 * emits the request and waits; the dialog's answer takes the completer out and completes it. At
 * most one is stored, and an answer with none stored does nothing.
 */
#include "services/system/qml_image_picker.h"

#include "services/system/file_dialog_support.h"

namespace marvu {

QmlImagePicker::~QmlImagePicker()
{
    cancel();
}

QCoro::Task<QStringList> QmlImagePicker::pickImages()
{
    // A second request while the dialog is open ends the first without a choice.
    cancel();
    FileDialogSupport::require("pick images");
    const Completer<QStringList> choice;
    // Stored before the signal, so a handler that answers during the emit finds it.
    m_pending = choice;
    emit pickRequested(FileDialogSupport::startFolderUrl());
    co_return co_await choice.future();
}

void QmlImagePicker::choose(const QList<QUrl> &files)
{
    QStringList paths;
    for (const QUrl &file : files) {
        // Files that are not local are skipped; if none is local, the answer is the same empty
        // list as for a cancel.
        if (file.isLocalFile())
            paths.append(file.toLocalFile());
    }
    // The member is emptied before complete() runs, so code resumed from there can start a new
    // pick without losing it.
    if (m_pending)
        std::exchange(m_pending, std::nullopt)->complete(paths);
}

void QmlImagePicker::cancel()
{
    if (m_pending)
        std::exchange(m_pending, std::nullopt)->complete(QStringList());
}

}  // namespace marvu
