#pragma once

#include "services/http_response.h"
#include "services/request_failure.h"
#include "support/run_task.h"

#include <QString>

namespace marvu::test {

// Runs a request and names how it ended: "<status> <body>" for an answer, else the failure kind as
// the mirror failover reads it ("socket", "client", "protocol", "timeout", "other").
inline QString requestOutcome(QCoro::Task<HttpResponse> request)
{
    try {
        const HttpResponse response = runTask(std::move(request));
        return QString::number(response.status) + u' ' + QString::fromUtf8(response.body);
    } catch (...) {
        switch (classifyRequestFailure(std::current_exception())) {
        case RequestFailure::Socket:
            return QStringLiteral("socket");
        case RequestFailure::Client:
            return QStringLiteral("client");
        case RequestFailure::Protocol:
            return QStringLiteral("protocol");
        case RequestFailure::Timeout:
            return QStringLiteral("timeout");
        case RequestFailure::Other:
            break;
        }
        return QStringLiteral("other");
    }
}

}  // namespace marvu::test
