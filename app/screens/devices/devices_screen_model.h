#pragma once

#include "models/device.h"
#include "state/async_value.h"
#include "state/provider_subscription.h"
#include "views/screen_view_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// DevicesScreen's state: the account's devices as rows, and the rename, sign-out and
// sign-out-all-others actions with their dialogs. `phase` is "loading", "error" or "data"; a reload
// keeps the rows on screen until the new list arrives. Each row: deviceId, label, subtitle, icon,
// isCurrent, isWeb.
class DevicesScreenModel : public ScreenViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool showSignOutOthers READ showSignOutOthers NOTIFY changed)
    Q_PROPERTY(bool showWebInfo READ showWebInfo NOTIFY changed)

public:
    explicit DevicesScreenModel(QObject *parent = nullptr);

    QString phase() const;
    QVariantList rows() const;
    bool showSignOutOthers() const;
    bool showWebInfo() const;

    // "Retry" and pull-to-refresh: the list is fetched again.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void rename(const QString &deviceId) { run(renameDevice(deviceId)); }
    Q_INVOKABLE void confirmRemove(const QString &deviceId) { run(removeDevice(deviceId)); }
    Q_INVOKABLE void confirmLogoutOthers() { run(logoutOthers()); }

    // The actions as tasks, for callers that wait for them.
    QCoro::Task<void> renameDevice(QString deviceId);
    QCoro::Task<void> removeDevice(QString deviceId);
    QCoro::Task<void> logoutOthers();

signals:
    void changed();

protected:
    void started() override;

private:
    static void run(QCoro::Task<void> task);
    std::optional<Device> device(const QString &deviceId) const;

    AsyncValue<QList<Device>> m_devices = AsyncValue<QList<Device>>::loading();
    ProviderSubscription m_watch;
};

}  // namespace marvu
