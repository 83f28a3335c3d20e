/*
 * Turns a captured exception into a fixed label by rethrowing it and letting the first matching
 * handler answer. HttpError alone adds a detail, the name of its kind. Handlers are tried from top
 * to bottom, so a derived type has to stand above its base, or the base's label would hide it.
 */
#include "services/failure_kind.h"

#include "models/user_parse_exception.h"
#include "services/auth_exception.h"
#include "services/auth_expired_exception.h"
#include "services/device_limit_exception.h"
#include "services/http_error.h"
#include "services/session_revoked_exception.h"
#include "services/store_error.h"
#include "utils/json_format_error.h"
#include "utils/json_type_error.h"
#include "utils/timeout_exception.h"

namespace marvu {

QString failureKind(const std::exception_ptr &error)
{
    try {
        // The pointer must hold an exception; rethrowing a null one is undefined behaviour.
        std::rethrow_exception(error);
    } catch (const HttpError &httpError) {
        return QStringLiteral("HttpError (%1)").arg(httpErrorKindName(httpError.kind()));
    } catch (const TimeoutException &) {
        return QStringLiteral("TimeoutException");
    } catch (const JsonFormatError &) {
        return QStringLiteral("JsonFormatError");
    } catch (const JsonTypeError &) {
        return QStringLiteral("JsonTypeError");
    } catch (const UserParseException &) {
        return QStringLiteral("UserParseException");
    } catch (const StoreError &) {
        return QStringLiteral("StoreError");
    } catch (const SessionRevokedException &) {
        return QStringLiteral("SessionRevokedException");
    } catch (const AuthExpiredException &) {
        return QStringLiteral("AuthExpiredException");
    } catch (const DeviceLimitException &) {
        return QStringLiteral("DeviceLimitException");
    } catch (const AuthException &) {
        return QStringLiteral("AuthException");
    } catch (const std::exception &) {
        // Typed errors without a handler of their own end here, so a new type needs its handler
        // above this one.
        return QStringLiteral("other error");
    } catch (...) {
        // Thrown values that do not derive from std::exception, such as an int, still get a label.
        return QStringLiteral("unknown error");
    }
}

}  // namespace marvu
