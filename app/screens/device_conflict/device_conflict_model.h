#pragma once

#include "models/device.h"
#include "utils/clock.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace marvu {

class AppLocalizations;

// The device choice after a sign-in was refused at the device limit: the devices signed in, which of
// them to sign out (in the order they were ticked) and whether enough are ticked. A free account
// may hold one device, so for the role "free" the choice is fixed: its one device is ticked, or, when
// more are listed, none can be.
class DeviceConflictModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the device-conflict flow")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
    Q_PROPERTY(bool isFree READ isFree CONSTANT)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY selectionChanged)
    Q_PROPERTY(bool confirmEnabled READ confirmEnabled NOTIFY selectionChanged)
    Q_PROPERTY(QStringList selectedIds READ selectedIds NOTIFY selectionChanged)

public:
    DeviceConflictModel(QList<Device> devices, qint64 limit, QString role, const AppLocalizations &localizations,
                        SysMicros now, QObject *parent = nullptr);
    ~DeviceConflictModel() override;

    // The number of devices to sign out: devices - limit + 1, kept within 1..limit.
    static qint64 minRemove(qint64 deviceCount, qint64 limit);

    QString title() const;
    QString body() const;
    QString cancelLabel() const;
    QString confirmLabel() const;
    bool isFree() const;
    // One map per device: id, label, subtitle, checked.
    QVariantList rows() const;
    bool confirmEnabled() const;
    QStringList selectedIds() const { return m_selected; }

    // Ticks or unticks a device; the free role's choice cannot change.
    Q_INVOKABLE void setChecked(const QString &deviceId, bool checked);

signals:
    void selectionChanged();

private:
    QString subtitle(const Device &device) const;

    QList<Device> m_devices;
    qint64 m_limit;
    QString m_role;
    std::unique_ptr<AppLocalizations> m_localizations;
    SysMicros m_now;
    QStringList m_selected;
};

}  // namespace marvu
