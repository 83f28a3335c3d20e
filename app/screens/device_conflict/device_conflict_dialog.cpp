/*
 * Shows the device choice and waits for the answer: a model built here is lent to the page as a
 * property, and the value the page closes with becomes an optional list of ids.
 */
#include "screens/device_conflict/device_conflict_dialog.h"

#include "screens/device_conflict/device_conflict_model.h"
#include "views/dialog_presenter.h"

#include <QQmlEngine>

#include <memory>

namespace marvu {

// `localizations` is read only while the model is built, before the wait, so it need not outlive
// the dialog.
QCoro::Task<std::optional<QStringList>> showDeviceConflictDialog(DialogPresenter &dialogs, QList<Device> devices,
                                                                 qint64 limit, QString role,
                                                                 const AppLocalizations &localizations)
{
    // Deleted later, not at once: the closing dialog may still read it.
    const std::unique_ptr<DeviceConflictModel, void (*)(DeviceConflictModel *)> model(
        new DeviceConflictModel(std::move(devices), limit, std::move(role), localizations, Clock::current().now()),
        [](DeviceConflictModel *done) { done->deleteLater(); });
    // Keeps the QML engine from taking over the parentless model and deleting it while the
    // unique_ptr still owns it.
    QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
    DialogRequest request;
    request.page = QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/device_conflict/DeviceConflictDialog.qml"));
    request.properties.insert(QStringLiteral("model"), QVariant::fromValue(static_cast<QObject *>(model.get())));
    const QVariant choice = co_await dialogs.present(std::move(request));
    // An invalid or null answer means cancelled. An empty list would still count as an answer.
    if (!choice.isValid() || choice.isNull())
        co_return std::nullopt;
    co_return choice.toStringList();
}

}  // namespace marvu
