#pragma once

#include <exception>

namespace marvu {

// How the mirror failover treats a request that got no answer.
enum class RequestFailure {
    Socket,    // refused, reset or closed, host not found: the mirror is unreachable
    Client,    // the HTTP client gave up on its own, such as an aborted request
    Protocol,  // the peer answered something that is not HTTP
    Timeout,   // the per-attempt limit ran out
    Other,     // anything else (TLS failures included): never absorbed by a failover
};

// HttpError kinds map one to one (Canceled is a client failure, Tls is Other); a TimeoutException
// is a time-out; every other error is Other.
RequestFailure classifyRequestFailure(const std::exception_ptr &error);

}  // namespace marvu
