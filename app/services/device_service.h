#pragma once

#include "models/device.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

namespace marvu {

class AuthService;

// The account's signed-in devices: list, rename, remove, and sign out all but this one. Every call
// is authenticated; a refusal throws ServiceException naming the call and the status. Device ids
// come from the backend and go into the path as one percent-encoded segment.
class DeviceService {
public:
    explicit DeviceService(std::shared_ptr<AuthService> authService);

    QCoro::Task<QList<Device>> list();
    QCoro::Task<void> rename(QString deviceId, QString label);
    QCoro::Task<void> remove(QString deviceId);
    // Signs out every other device of the account; answers how many. Needs the stored refresh
    // token: without one it throws "Not signed in" and sends nothing.
    QCoro::Task<qint64> logoutOthers();

    // The backend answers the count as a bare number or as {"kicked": number}; anything else is 0.
    static qint64 parseKickedCount(const QByteArray &body);

private:
    static QString devicePath(const QString &deviceId);

    std::shared_ptr<AuthService> m_authService;
};

}  // namespace marvu
