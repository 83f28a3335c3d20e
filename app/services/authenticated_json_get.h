#pragma once

#include "utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace marvu {

class AuthService;

// The JSON object a signed-in GET of `path` answers. A status other than 200 throws ServiceException
// "<what> failed: <status>"; a body that is no JSON object throws JsonFormatError or JsonTypeError
// naming `what`.
QCoro::Task<Json> authenticatedJsonGet(std::shared_ptr<AuthService> authService, QString path, QString what);

}  // namespace marvu
