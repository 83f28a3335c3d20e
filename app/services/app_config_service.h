#pragma once

#include "models/app_public_config.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace marvu {

class AuthService;

// Reads the configuration the backend publishes for all clients, without an account.
class AppConfigService {
public:
    explicit AppConfigService(std::shared_ptr<AuthService> authService);

    // GET /config/public-app over the mirrors; any status but 200 throws ServiceException
    // "public-app config failed: <status>".
    QCoro::Task<AppPublicConfig> getPublicConfig();

private:
    std::shared_ptr<AuthService> m_authService;
};

}  // namespace marvu
