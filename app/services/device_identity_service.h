#pragma once

#include "models/device_identity_payload.h"
#include "services/device_info_source.h"
#include "services/secure_store.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace marvu {

// This computer's identity towards the backend: the device token the backend issued at the first
// sign-in (kept in the secure store under "device_token"; it survives sign-out) and a description
// of the computer, both sent with every sign-in request.
class DeviceIdentityService {
public:
    DeviceIdentityService(std::shared_ptr<SecureStore> store, std::shared_ptr<const DeviceInfoSource> deviceInfo);

    QCoro::Task<std::optional<QString>> getStoredToken();
    QCoro::Task<void> storeToken(QString token);
    QCoro::Task<void> clearToken();

    // The stored token and the description, read afresh on every call.
    QCoro::Task<DeviceIdentityPayload> collect();

private:
    std::shared_ptr<SecureStore> m_store;
    std::shared_ptr<const DeviceInfoSource> m_deviceInfo;
};

}  // namespace marvu
