#pragma once

#include "services/http_error.h"

#include <QNetworkReply>

#include <optional>

namespace marvu {

// How a finished reply reads: none when it is an HTTP answer (any status, also 4xx and 5xx, which
// Qt reports as errors too), else the kind of failure. `hasHttpStatus` tells whether the reply
// carries a status line of the server, `requestSent` whether the request was written out. A
// connection that ends once the request is out is Interrupted, not Socket: the server may have
// acted on the request.
std::optional<HttpErrorKind> networkErrorKind(QNetworkReply::NetworkError error, bool hasHttpStatus,
                                              bool requestSent);

}  // namespace marvu
