/*
 * Turns a yes/no request into properties for the dialog page, waits for the presenter's answer and
 * reduces it to a bool.
 */
#include "views/dialog_presenter.h"

namespace marvu {

// The presenter is held by reference across the wait and must outlive it; the request is the
// coroutine's own copy.
QCoro::Task<bool> confirm(DialogPresenter &presenter, ConfirmRequest request)
{
    DialogRequest dialog;
    dialog.page = QUrl(QStringLiteral("qrc:/qt/qml/Marvu/views/ConfirmDialog.qml"));
    dialog.properties.insert(QStringLiteral("title"), request.title);
    dialog.properties.insert(QStringLiteral("message"), request.message);
    dialog.properties.insert(QStringLiteral("confirmLabel"), request.confirmLabel);
    dialog.properties.insert(QStringLiteral("cancelLabel"), request.cancelLabel);
    dialog.properties.insert(QStringLiteral("destructive"), request.destructive);
    dialog.properties.insert(QStringLiteral("filledConfirm"), request.filledConfirm);
    const QVariant result = co_await presenter.present(std::move(dialog));
    // An invalid QVariant converts to false, so dismissal counts as no.
    co_return result.toBool();
}

}  // namespace marvu
