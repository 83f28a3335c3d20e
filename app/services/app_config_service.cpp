/*
 * Fetches the public configuration in one request and parses it; request and parse errors reach
 * the caller unchanged.
 */
#include "services/app_config_service.h"

#include "services/auth_service.h"
#include "utils/service_exception.h"

namespace marvu {

AppConfigService::AppConfigService(std::shared_ptr<AuthService> authService) : m_authService(std::move(authService))
{
}

QCoro::Task<AppPublicConfig> AppConfigService::getPublicConfig()
{
    // The copy keeps the auth service alive across the suspension, and nothing after it uses this
    // object.
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response = co_await authService->publicGet(QStringLiteral("/config/public-app"));
    if (response.status != 200)
        throw ServiceException(QStringLiteral("public-app config failed: %1").arg(response.status));
    co_return AppPublicConfig::fromJson(parseJson(response.body, QStringLiteral("public-app config")));
}

}  // namespace marvu
