/*
 * Holds the state of the device choice. Devices, limit, role and time are fixed at construction;
 * afterwards only m_selected changes, through setChecked(), and the rows and the confirm state are
 * worked out from it on each read. minRemove() is the one rule for how many devices must go,
 * shared by the body text and the confirm button.
 */
#include "screens/device_conflict/device_conflict_model.h"

#include "l10n/app_localizations.h"
#include "l10n/last_seen_text.h"

#include <QVariantMap>

#include <algorithm>

namespace marvu {

// The model looks up its own localizations by locale name, so it does not depend on the caller's
// object. `now` is fixed here, so the last-seen texts are measured from one moment.
DeviceConflictModel::DeviceConflictModel(QList<Device> devices, qint64 limit, QString role,
                                         const AppLocalizations &localizations, SysMicros now, QObject *parent)
    : QObject(parent), m_devices(std::move(devices)), m_limit(limit), m_role(std::move(role)),
      m_localizations(lookupAppLocalizations(localizations.localeName())), m_now(now)
{
    // Has to be ticked here, because setChecked() refuses this role. With several devices nothing
    // is ticked, and as minRemove() is at least 1, confirming stays disabled.
    if (isFree() && m_devices.size() == 1)
        m_selected.append(m_devices.first().id);
}

DeviceConflictModel::~DeviceConflictModel() = default;

qint64 DeviceConflictModel::minRemove(qint64 deviceCount, qint64 limit)
{
    // A limit below 1 is read as 1, the backend's own default for a refusal without one.
    const qint64 upper = std::max<qint64>(limit, 1);
    // The + 1 makes room for the new sign-in. With limit 3, 3 devices give 1 and 5 give 3; 2 give
    // 0, raised to 1, and 9 give 7, cut to 3. `upper` is never below 1, as std::clamp needs a low
    // bound no greater than the high one.
    return std::clamp<qint64>(deviceCount - limit + 1, 1, upper);
}

bool DeviceConflictModel::isFree() const
{
    return m_role == QLatin1String("free");
}

QString DeviceConflictModel::title() const
{
    return m_localizations->text(isFree() ? "conflictTitleFree" : "conflictTitle");
}

QString DeviceConflictModel::body() const
{
    if (isFree())
        return m_localizations->text("conflictBodyFree");
    const qint64 count = minRemove(m_devices.size(), m_limit);
    return count == 1 ? m_localizations->text("conflictBodyOne") : m_localizations->text("conflictBodyMany").arg(count);
}

QString DeviceConflictModel::cancelLabel() const
{
    return m_localizations->text("conflictCancel");
}

QString DeviceConflictModel::confirmLabel() const
{
    return m_localizations->text(isFree() ? "conflictConfirmFree" : "conflictConfirm");
}

QString DeviceConflictModel::subtitle(const Device &device) const
{
    QStringList parts;
    // A model equal to the label would only repeat what the row already shows.
    if (!device.model.isEmpty() && device.model != device.label)
        parts.append(device.model);
    parts.append(formatLastSeen(device.lastSeenAt, m_now, *m_localizations));
    if (device.lastSeenIpMasked)
        parts.append(*device.lastSeenIpMasked);
    return parts.join(QStringLiteral(" · "));
}

QVariantList DeviceConflictModel::rows() const
{
    QVariantList rows;
    for (const Device &device : m_devices) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), device.id},
            {QStringLiteral("label"), device.label},
            {QStringLiteral("subtitle"), subtitle(device)},
            {QStringLiteral("checked"), m_selected.contains(device.id)},
        });
    }
    return rows;
}

bool DeviceConflictModel::confirmEnabled() const
{
    // The minimum is only a lower bound: with 3 devices and limit 3 one tick is enough, and more
    // are accepted.
    return m_selected.size() >= minRemove(m_devices.size(), m_limit);
}

void DeviceConflictModel::setChecked(const QString &deviceId, bool checked)
{
    // A call that changes nothing ends here, so an id cannot enter the list twice and no signal is
    // emitted.
    if (isFree() || checked == m_selected.contains(deviceId))
        return;
    // An id that is not among the devices would otherwise count towards the minimum in
    // confirmEnabled().
    const bool listed = std::any_of(m_devices.cbegin(), m_devices.cend(),
                                    [&](const Device &device) { return device.id == deviceId; });
    if (!listed)
        return;
    if (checked)
        m_selected.append(deviceId);
    else
        m_selected.removeAll(deviceId);
    emit selectionChanged();
}

}  // namespace marvu
