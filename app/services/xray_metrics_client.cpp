/*
 * Fetches one snapshot of counters per read over loopback HTTP, reusing a lazily made client until
 * a request throws or close() ends the object for good.
 */
#include "services/xray_metrics_client.h"

#include "services/qt_http_client.h"

namespace marvu {

XrayMetricsClient::XrayMetricsClient(quint16 port) : m_port(port) {}

QCoro::Task<std::optional<XrayTraffic>> XrayMetricsClient::read()
{
    if (m_closed)
        co_return std::nullopt;
    // Keeps this object alive while send() is suspended, since its owner may drop it meanwhile.
    const std::shared_ptr<XrayMetricsClient> self = shared_from_this();
    if (!m_client)
        m_client = std::make_shared<QtHttpClient>(std::nullopt, timeout);
    const std::shared_ptr<HttpClient> client = m_client;
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/debug/vars").arg(m_port));
    try {
        const HttpResponse response = co_await client->send(std::move(request));
        if (response.status != 200)
            co_return std::nullopt;
        co_return parseXrayOutboundTraffic(response.body);
    } catch (...) {
        // Drops just the client that failed, not a newer one made by an overlapping read.
        if (self->m_client == client)
            self->m_client.reset();
    }
    co_return std::nullopt;
}

void XrayMetricsClient::close()
{
    m_closed = true;
    m_client.reset();
}

}  // namespace marvu
