#pragma once

#include "services/http_headers.h"

namespace marvu {

// An answer of the server, whatever its status: 4xx and 5xx are answers too.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
};

}  // namespace marvu
