#pragma once

#include "models/device.h"

#include <QList>
#include <QString>

#include <stdexcept>

namespace marvu {

// The account is signed in on as many devices as its tier allows (409 with code
// "DEVICE_LIMIT_REACHED"); `devices` are the ones the backend listed, so the caller can offer to sign
// some of them out. Deliberately not an AuthException: callers let it through to the device choice.
class DeviceLimitException : public std::runtime_error {
public:
    DeviceLimitException(QString role, qint64 limit, QList<Device> devices)
        : std::runtime_error(QStringLiteral("DeviceLimitException: %1 devices allowed for role %2")
                                 .arg(limit)
                                 .arg(role)
                                 .toStdString()),
          m_role(std::move(role)),
          m_limit(limit),
          m_devices(std::move(devices))
    {
    }

    const QString &role() const { return m_role; }
    qint64 limit() const { return m_limit; }
    const QList<Device> &devices() const { return m_devices; }

private:
    QString m_role;
    qint64 m_limit;
    QList<Device> m_devices;
};

}  // namespace marvu
