/*
 * Calls the device endpoints through AuthService, each request following the same path: copy the
 * client pointer, send, check the status, then decode the answer if it is needed. Renaming and
 * removing look at the status alone. Signing out the others first reads the stored refresh token
 * and accepts 201 as well as 200.
 */
#include "services/device_service.h"

#include "services/auth_service.h"
#include "utils/json_format_error.h"
#include "utils/json_reader.h"
#include "utils/json_type_error.h"
#include "utils/path_segment.h"
#include "utils/service_exception.h"

namespace marvu {
namespace {

// For example, "Rename failed" and 404 give "Rename failed (404)".
ServiceException refusal(const char *what, int status)
{
    return ServiceException(QStringLiteral("%1 (%2)").arg(QLatin1String(what)).arg(status));
}

}  // namespace

DeviceService::DeviceService(std::shared_ptr<AuthService> authService) : m_authService(std::move(authService)) {}

QString DeviceService::devicePath(const QString &deviceId)
{
    return QStringLiteral("/devices/") + pathSegment(deviceId, "device id");
}

QCoro::Task<QList<Device>> DeviceService::list()
{
    // A local owner, so the client outlives the suspended call even if this service is destroyed.
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response = co_await authService->authenticatedGet(QStringLiteral("/devices"));
    if (response.status != 200)
        throw refusal("Failed to load devices", response.status);
    const Json body = parseJson(response.body, QStringLiteral("device list"));
    // Iterating a JSON object would visit its values, so an answer that is no array is rejected
    // before devices are read from it.
    if (!body.is_array())
        throw JsonTypeError("device list: expected an array");
    QList<Device> devices;
    for (const Json &device : body)
        devices.append(Device::fromJson(device));
    co_return devices;
}

QCoro::Task<void> DeviceService::rename(QString deviceId, QString label)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    Json body{{"label", jsonString(label)}};
    const HttpResponse response = co_await authService->authenticatedPatch(devicePath(deviceId), std::move(body));
    if (response.status != 200)
        throw refusal("Rename failed", response.status);
}

QCoro::Task<void> DeviceService::remove(QString deviceId)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response = co_await authService->authenticatedDelete(devicePath(deviceId));
    if (response.status != 200)
        throw refusal("Delete failed", response.status);
}

QCoro::Task<qint64> DeviceService::logoutOthers()
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const std::optional<QString> refreshToken = co_await authService->getStoredRefreshToken();
    if (!refreshToken)
        throw ServiceException(QStringLiteral("Not signed in"));
    Json body{{"refreshToken", jsonString(*refreshToken)}};
    const HttpResponse response =
        co_await authService->authenticatedPost(QStringLiteral("/auth/logout-all"), std::move(body));
    if (response.status != 200 && response.status != 201)
        throw refusal("Logout-all failed", response.status);
    co_return parseKickedCount(response.body);
}

qint64 DeviceService::parseKickedCount(const QByteArray &body)
{
    Json value;
    try {
        value = parseJson(body, QStringLiteral("logout-all answer"));
    } catch (const JsonFormatError &) {
        // When logoutOthers gets here the status was already accepted, so an unreadable answer
        // yields 0 instead of an error.
        return 0;
    }
    if (value.is_object()) {
        const auto kicked = value.find("kicked");
        // The conditional yields a temporary copy, so value can be overwritten although kicked
        // points into it; {"kicked": 2} becomes 2.
        value = kicked != value.end() ? *kicked : Json();
    }
    return wholeNumber(value).value_or(0);
}

}  // namespace marvu
