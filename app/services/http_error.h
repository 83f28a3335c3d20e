#pragma once

#include <QString>

#include <stdexcept>

namespace marvu {

// Why a request got no answer. The request failover decides by these kinds which mirror to try next.
enum class HttpErrorKind {
    Socket,    // refused, reset or closed before an answer, host not found, network down
    Timeout,   // the per-attempt limit ran out
    Canceled,  // aborted by its cancellation or by closing the client
    Protocol,  // the peer answered something that is not HTTP
    Tls,       // the TLS handshake failed (certificate, version, not TLS at all)
    Other,
};

QString httpErrorKindName(HttpErrorKind kind);

// A request that got no answer. The message names the method, the address and what went wrong.
class HttpError : public std::runtime_error {
public:
    HttpError(HttpErrorKind kind, const QString &message);
    HttpErrorKind kind() const { return m_kind; }

private:
    HttpErrorKind m_kind;
};

}  // namespace marvu
