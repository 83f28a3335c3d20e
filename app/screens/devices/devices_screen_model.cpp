/*
 * Keeps a cached copy of the account's device list and turns it into what the view reads. The
 * subscription opened in started() writes each new provider value into m_devices and emits
 * changed(), and the getters compute their answers from that copy on every call. The actions do
 * not edit the copy: they ask the user, call the service and invalidate devicesProvider, so the
 * new list comes back through the same subscription. Each action can outlive the screen while it
 * waits, which is why it takes an alive token before its first suspension.
 */
#include "screens/devices/devices_screen_model.h"

#include "providers/device_providers.h"
#include "screens/devices/device_tile_text.h"
#include "services/device_service.h"
#include "state/provider_container.h"
#include "utils/exception_text.h"
#include "utils/spawn_detached.h"
#include "views/dialog_presenter.h"
#include "views/snackbar_host.h"

#include <algorithm>

namespace marvu {

DevicesScreenModel::DevicesScreenModel(QObject *parent) : ScreenViewModel(parent)
{
    // The subtitles are built from localized texts inside rows(), so a language change has to make
    // the view read the properties again.
    connect(this, &ScreenViewModel::localizationChanged, this, &DevicesScreenModel::changed);
}

void DevicesScreenModel::started()
{
    m_watch = container().listen(
        devicesProvider,
        [this](const auto &, const AsyncValue<QList<Device>> &next) {
            m_devices = next;
            emit changed();
        },
        ListenStart::fireImmediately);
}

QString DevicesScreenModel::phase() const
{
    // The value is tested before the error, so a state that carries both a list and an error still
    // reports "data".
    if (m_devices.hasValue())
        return QStringLiteral("data");
    return m_devices.hasError() ? QStringLiteral("error") : QStringLiteral("loading");
}

QVariantList DevicesScreenModel::rows() const
{
    QVariantList rows;
    // The clock is read once, so all rows measure their last-seen text against the same instant.
    const SysMicros now = Clock::current().now();
    for (const Device &device : m_devices.valueOr({})) {
        rows.append(QVariantMap{
            {QStringLiteral("deviceId"), device.id},
            {QStringLiteral("label"), device.label},
            {QStringLiteral("subtitle"), deviceSubtitle(device, now, localizations())},
            {QStringLiteral("icon"), deviceIconName(device)},
            {QStringLiteral("isCurrent"), device.isCurrentDevice},
            {QStringLiteral("isWeb"), device.isWeb()},
        });
    }
    return rows;
}

bool DevicesScreenModel::showSignOutOthers() const
{
    // The list includes the current device, so one entry means there is nobody else to sign out;
    // while nothing is loaded the size is 0 and the answer is false too.
    return m_devices.valueOr({}).size() > 1;
}

bool DevicesScreenModel::showWebInfo() const
{
    const QList<Device> devices = m_devices.valueOr({});
    return std::any_of(devices.begin(), devices.end(), [](const Device &device) { return device.isWeb(); });
}

void DevicesScreenModel::reload()
{
    container().invalidate(devicesProvider);
}

void DevicesScreenModel::run(QCoro::Task<void> task)
{
    spawnDetached(std::move(task));
}

// Returns a copy, so a caller can keep using it after a suspension during which m_devices may have
// been replaced. An unknown id gives nullopt.
std::optional<Device> DevicesScreenModel::device(const QString &deviceId) const
{
    for (const Device &device : m_devices.valueOr({})) {
        if (device.id == deviceId)
            return device;
    }
    return std::nullopt;
}

// The id is taken by value because the coroutine still needs it after the dialog closes, when a
// caller's reference could be gone.
QCoro::Task<void> DevicesScreenModel::renameDevice(QString deviceId)
{
    const std::optional<Device> target = device(deviceId);
    if (!target)
        co_return;
    const AliveToken alive = aliveToken();
    // Fetched before the first co_await: container() goes through this object, which may no longer
    // exist when the dialog answers.
    ProviderContainer &scope = container();
    DialogRequest request;
    request.page = QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/devices/RenameDeviceDialog.qml"));
    request.properties.insert(QStringLiteral("label"), target->label);
    const QVariant answer = co_await dialogs().present(std::move(request));
    // An invalid answer and one made only of spaces both end as an empty label, and neither
    // reaches the service.
    const QString label = answer.isValid() ? answer.toString().trimmed() : QString();
    if (label.isEmpty())
        co_return;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<DeviceService> service = scope.read(deviceServiceProvider);
        co_await service->rename(deviceId, label);
        scope.invalidate(devicesProvider);
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is carried out of the handler and shown only while the model lives, since
    // snackbar() is reached through it.
    if (failure && alive.isAlive())
        snackbar().show(SnackMessage::plain(exceptionText(failure)));
}

QCoro::Task<void> DevicesScreenModel::removeDevice(QString deviceId)
{
    const std::optional<Device> target = device(deviceId);
    // The current device is refused here as well, so callers of the task get the same rule
    // whatever the view offers.
    if (!target || target->isCurrentDevice)
        co_return;
    const AliveToken alive = aliveToken();
    ProviderContainer &scope = container();
    ConfirmRequest question;
    question.title = text("devicesRemoveTitle");
    question.message = text("devicesRemoveMessage").arg(target->label);
    question.confirmLabel = text("devicesRemove");
    question.cancelLabel = text("devicesCancel");
    question.destructive = true;
    question.filledConfirm = true;
    if (!co_await confirm(dialogs(), std::move(question)))
        co_return;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<DeviceService> service = scope.read(deviceServiceProvider);
        co_await service->remove(deviceId);
        scope.invalidate(devicesProvider);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && alive.isAlive())
        snackbar().show(SnackMessage::plain(exceptionText(failure)));
}

QCoro::Task<void> DevicesScreenModel::logoutOthers()
{
    const AliveToken alive = aliveToken();
    ProviderContainer &scope = container();
    ConfirmRequest question;
    question.title = text("devicesSignOutOthersTitle");
    question.message = text("devicesSignOutOthersMessage");
    question.confirmLabel = text("devicesConfirm");
    question.cancelLabel = text("devicesCancel");
    if (!co_await confirm(dialogs(), std::move(question)))
        co_return;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<DeviceService> service = scope.read(deviceServiceProvider);
        const qint64 count = co_await service->logoutOthers();
        // From here on text() and snackbar() need the model, so if it is gone both the message and
        // the refresh are dropped.
        if (!alive.isAlive())
            co_return;
        // The count picks the wording: 0 takes the "None" text without an argument, 1 takes "One",
        // and 3 takes "Many" with 3 filled in.
        const char *key = count == 0 ? "devicesSignedOutNone" : count == 1 ? "devicesSignedOutOne" : "devicesSignedOutMany";
        snackbar().show(SnackMessage::plain(count == 0 ? text(key) : text(key).arg(count)));
        scope.invalidate(devicesProvider);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && alive.isAlive())
        snackbar().show(SnackMessage::plain(exceptionText(failure)));
}

}  // namespace marvu
