/*
 * Turns a signed-in GET into a parsed JSON object, so that callers deal with exceptions instead of
 * status codes; exceptions from the request itself pass through unchanged.
 */
#include "services/authenticated_json_get.h"

#include "services/auth_service.h"
#include "utils/json_reader.h"
#include "utils/service_exception.h"

namespace marvu {

QCoro::Task<Json> authenticatedJsonGet(std::shared_ptr<AuthService> authService, QString path, QString what)
{
    const HttpResponse response = co_await authService->authenticatedGet(path);
    if (response.status != 200)
        throw ServiceException(QStringLiteral("%1 failed: %2").arg(what).arg(response.status));
    co_return parseJsonObject(response.body, what);
}

}  // namespace marvu
