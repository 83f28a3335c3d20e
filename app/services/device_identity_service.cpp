/*
 * Keeps one device token in the secure store and joins it with the computer's description for a
 * sign-in request. The token methods share a single store key, and collect() reads the token
 * through getStoredToken(). Nothing is cached here, so each call asks the store again.
 */
#include "services/device_identity_service.h"

#include "services/auth_store_keys.h"
#include "utils/build_config.h"

namespace marvu {

DeviceIdentityService::DeviceIdentityService(std::shared_ptr<SecureStore> store,
                                             std::shared_ptr<const DeviceInfoSource> deviceInfo)
    : m_store(std::move(store)), m_deviceInfo(std::move(deviceInfo))
{
}

QCoro::Task<std::optional<QString>> DeviceIdentityService::getStoredToken()
{
    co_return co_await m_store->read(auth_store_keys::deviceToken);
}

QCoro::Task<void> DeviceIdentityService::storeToken(QString token)
{
    co_await m_store->write(auth_store_keys::deviceToken, token);
}

QCoro::Task<void> DeviceIdentityService::clearToken()
{
    co_await m_store->remove(auth_store_keys::deviceToken);
}

QCoro::Task<DeviceIdentityPayload> DeviceIdentityService::collect()
{
    // An empty optional is passed on as it is, so a computer without a token can still be
    // described.
    const std::optional<QString> token = co_await getStoredToken();
    const DeviceDescription description = m_deviceInfo->describe();
    const BuildConfig &build = BuildConfig::current();
    // The token stays outside the JSON description, as a separate member of the payload.
    co_return DeviceIdentityPayload{token,
                                    Json{
                                        {"model", jsonString(description.model)},
                                        {"manufacturer", "PC"},
                                        {"osVersion", jsonString(description.osVersion)},
                                        {"appVersionCode", build.versionCode},
                                        {"appVersionName", jsonString(build.versionName)},
                                        {"platform", jsonString(build.platform)},
                                    }};
}

}  // namespace marvu
