#pragma once

#include "services/http_cancellation.h"
#include "services/http_headers.h"
#include "services/multipart_body.h"

#include <QUrl>

#include <chrono>
#include <memory>
#include <variant>

namespace marvu {

struct HttpRequest {
    QByteArray method = QByteArrayLiteral("GET");
    QUrl url;
    HttpHeaders headers;
    std::variant<QByteArray, MultipartBody> body;
    // Limit for this attempt from sending to the last byte of the answer; zero waits without limit.
    std::chrono::milliseconds timeout{0};
    // Optional; cancelling it aborts the request.
    std::shared_ptr<HttpCancellation> cancellation;
};

}  // namespace marvu
