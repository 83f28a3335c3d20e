#pragma once

#include <exception>

namespace marvu {

// How the mirror failover treats a request that got no answer.
enum class RequestFailure {
    Socket,    // refused, host not found: the mirror is unreachable and the request was not sent
    Client,    // the HTTP client gave up, such as an aborted request, or the connection ended after
               // the request was sent: the mirror may have acted on it
    Protocol,  // the peer answered something that is not HTTP
    Timeout,   // the per-attempt limit ran out
    Other,     // anything else (TLS failures included): never absorbed by a failover
};

// HttpError kinds map one to one (Interrupted and Canceled are client failures, Tls and TooLarge
// are Other); a TimeoutException is a time-out; every other error is Other.
RequestFailure classifyRequestFailure(const std::exception_ptr &error);

}  // namespace marvu
