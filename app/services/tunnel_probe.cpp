/*
 * Tries the endpoints one after another through the local HTTP proxy until one answers with a 2xx
 * status, all under one deadline. probeTunnelDetailed asks slice for each endpoint's part of the
 * time left and hands it to probeOnce, which makes a single request and sorts the outcome into a
 * latency or a ProbeFailure. The share is worked out anew each round, so time one endpoint leaves
 * unused passes to the next.
 */
#include "services/tunnel_probe.h"

#include <QCoroNetworkReply>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace marvu {

using std::chrono::microseconds;
using std::chrono::milliseconds;

QList<QUrl> TunnelProbe::defaultEndpoints()
{
    return {QUrl(QStringLiteral("http://connectivitycheck.gstatic.com/generate_204")),
            QUrl(QStringLiteral("http://cp.cloudflare.com/generate_204"))};
}

TunnelProbe::TunnelProbe(QList<QUrl> endpoints, quint16 proxyPort)
    : m_endpoints(std::move(endpoints)), m_proxyPort(proxyPort)
{
}

microseconds TunnelProbe::slice(microseconds remaining, int endpointsLeft)
{
    if (remaining <= microseconds::zero())
        return microseconds::zero();
    if (endpointsLeft <= 1)
        return remaining;
    // With two endpoints and 8 s left the first gets max(4 s, 5.5 s) = 5.5 s; with 3 s left it
    // gets max(1.5 s, 0.5 s) = 1.5 s, so a short remainder is split evenly.
    return std::max(remaining / endpointsLeft, remaining - laterEndpointReserve * (endpointsLeft - 1));
}

QCoro::Task<ProbeResult> TunnelProbe::probeTunnelDetailed() const
{
    const QList<QUrl> endpoints = m_endpoints;
    const QDeadlineTimer deadline(budget, Qt::PreciseTimer);
    // An empty list returns this value; otherwise the last endpoint tried decides the failure
    // reported.
    ProbeResult result{ProbeFailure::other, std::nullopt};
    for (qsizetype i = 0; i < endpoints.size(); ++i) {
        if (deadline.hasExpired())
            break;
        const microseconds remaining = std::chrono::duration_cast<microseconds>(deadline.remainingTimeAsDuration());
        const microseconds share = slice(remaining, int(endpoints.size() - i));
        // Rounding up keeps a share below one millisecond from becoming a 0 ms timer.
        result = co_await probeOnce(endpoints.at(i), std::chrono::ceil<milliseconds>(share));
        if (result.succeeded() || result.failure == ProbeFailure::localProxyDown)
            co_return result;
    }
    co_return result;
}

QCoro::Task<std::optional<qint64>> TunnelProbe::probeTunnel() const
{
    const ProbeResult result = co_await probeTunnelDetailed();
    co_return result.latencyMs;
}

QCoro::Task<ProbeResult> TunnelProbe::probeOnce(QUrl url, milliseconds limit) const
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    // A fresh manager per probe: no connection is reused across probes.
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_proxyPort));
    QNetworkRequest request(url);
    // Redirects are not followed, so a 302 to a login page counts as httpError, not as the 2xx of
    // its target.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Declared after the manager, its parent, so the reply is deleted first and not twice.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    bool timedOut = false;
    QTimer limiter;
    limiter.setSingleShot(true);
    QObject::connect(&limiter, &QTimer::timeout, reply.get(), [&reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    limiter.start(limit);
    co_await qCoro(reply.get()).waitForFinished();
    limiter.stop();
    // abort() finishes the reply with OperationCanceledError, which the switch below would report
    // as other; the flag keeps it a timeout.
    if (timedOut)
        co_return ProbeResult{ProbeFailure::timeout, std::nullopt};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        const int code = status.toInt();
        if (code >= 200 && code <= 299)
            co_return ProbeResult{std::nullopt, stopwatch.elapsed()};
        co_return ProbeResult{ProbeFailure::httpError, std::nullopt};
    }
    switch (reply->error()) {
    // Every request goes through the inbound, so a refused connection can only be the inbound's.
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        co_return ProbeResult{ProbeFailure::localProxyDown, std::nullopt};
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        co_return ProbeResult{ProbeFailure::timeout, std::nullopt};
    default:
        co_return ProbeResult{ProbeFailure::other, std::nullopt};
    }
}

}  // namespace marvu
