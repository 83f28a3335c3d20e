#pragma once

#include "services/http_request.h"
#include "services/http_response.h"

#include <QCoro/QCoroTask>

namespace marvu {

// Sends one request and answers with the server's response, whatever its status. A request that
// gets no answer fails with HttpError. Destroying the client aborts its requests still running;
// they fail with HttpErrorKind::Canceled.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
};

}  // namespace marvu
