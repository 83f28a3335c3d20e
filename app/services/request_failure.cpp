/*
 * Rethrows the stored exception so that catch clauses can sort it by type, as an exception_ptr
 * offers no other way to look inside.
 */
#include "services/request_failure.h"

#include "services/http_error.h"
#include "utils/timeout_exception.h"

namespace marvu {

RequestFailure classifyRequestFailure(const std::exception_ptr &error)
{
    try {
        // The pointer must not be null: rethrowing a null exception_ptr is undefined.
        std::rethrow_exception(error);
    } catch (const HttpError &httpError) {
        switch (httpError.kind()) {
        case HttpErrorKind::Socket:
            return RequestFailure::Socket;
        case HttpErrorKind::Interrupted:
        case HttpErrorKind::Canceled:
            return RequestFailure::Client;
        case HttpErrorKind::Protocol:
            return RequestFailure::Protocol;
        case HttpErrorKind::Timeout:
            return RequestFailure::Timeout;
        // Without a default label, compiler warnings can point out a kind added later.
        case HttpErrorKind::Tls:
        case HttpErrorKind::TooLarge:
        case HttpErrorKind::Other:
            break;
        }
        return RequestFailure::Other;
    } catch (const TimeoutException &) {
        return RequestFailure::Timeout;
    } catch (...) {
        return RequestFailure::Other;
    }
}

}  // namespace marvu
