#pragma once

#include <QString>

#include <stdexcept>

namespace marvu {

// Why a request got no answer. The request failover decides by these kinds which mirror to try next.
enum class HttpErrorKind {
    Socket,       // refused, host not found, network down: the request was not sent
    Interrupted,  // the connection ended after the request was sent, before a whole answer came
    Timeout,      // the per-attempt limit ran out
    Canceled,     // aborted by its cancellation or by closing the client
    Protocol,     // the peer answered something that is not HTTP
    Tls,          // the TLS handshake failed (certificate, version, not TLS at all)
    TooLarge,     // the answer is larger than the client accepts
    Other,
};

QString httpErrorKindName(HttpErrorKind kind);

// A request that got no answer. The message names the method, the host and the path (never the
// query) and what went wrong.
class HttpError : public std::runtime_error {
public:
    HttpError(HttpErrorKind kind, const QString &message);
    HttpErrorKind kind() const { return m_kind; }

private:
    HttpErrorKind m_kind;
};

}  // namespace marvu
