/*
 * Sorts a finished reply's Qt error into an HTTP answer or a kind of failure. One helper picks out
 * the errors that stem from a status, the other maps an error to its failure kind, and the public
 * function joins them with what is known about the exchange.
 */
#include "services/network_error_kind.h"

namespace marvu {
namespace {

// The errors Qt derives from the HTTP status of a complete answer.
bool isStatusError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    // Also listed in transportErrorKind: Qt reports a 400 answer this way, but without a status
    // the same value ends as Protocol.
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

HttpErrorKind transportErrorKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return HttpErrorKind::Socket;
    case QNetworkReply::ContentReSendError:
        // Qt wanted to send the request again after its connection ended, and its body refused.
        return HttpErrorKind::Interrupted;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return HttpErrorKind::Timeout;
    case QNetworkReply::OperationCanceledError:
        return HttpErrorKind::Canceled;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpErrorKind::Tls;
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return HttpErrorKind::Protocol;
    // The other status errors land here when no status came with them.
    default:
        return HttpErrorKind::Other;
    }
}

}  // namespace

std::optional<HttpErrorKind> networkErrorKind(QNetworkReply::NetworkError error, bool hasHttpStatus,
                                              bool requestSent)
{
    // ContentNotFoundError with a status gives none, leaving the 404 to the caller.
    // RemoteHostClosedError with a status goes on, because that answer was cut short.
    if (error == QNetworkReply::NoError || (hasHttpStatus && isStatusError(error)))
        return std::nullopt;
    const HttpErrorKind kind = transportErrorKind(error);
    // Only Socket is changed; a timeout or TLS failure keeps its kind even after the request went
    // out. HostNotFoundError with neither flag set stays Socket.
    if (kind == HttpErrorKind::Socket && (requestSent || hasHttpStatus))
        return HttpErrorKind::Interrupted;
    return kind;
}

}  // namespace marvu
