#pragma once

#include "services/qt_http_client.h"

#include <QList>

namespace marvu::test {

// The real client, noting every request exactly as the caller built it (header order, time-out).
class RecordingHttpClient final : public HttpClient {
public:
    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        m_sent.append(request);
        return m_inner.send(std::move(request));
    }

    const QList<HttpRequest> &sent() const { return m_sent; }
    void clear() { m_sent.clear(); }

private:
    QtHttpClient m_inner;
    QList<HttpRequest> m_sent;
};

}  // namespace marvu::test
