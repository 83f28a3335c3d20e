#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace marvu {

enum class ProbeFailure { other, timeout, httpError, localProxyDown };

// A success exactly when latencyMs is present.
struct ProbeResult {
    std::optional<ProbeFailure> failure;
    std::optional<qint64> latencyMs;

    bool succeeded() const { return latencyMs.has_value(); }
};

// Proves the tunnel by fetching a connectivity-check page (any 2xx) through the proxy engine's
// HTTP inbound, 8 s in all over two endpoints tried in order; the later endpoint keeps at least
// 2.5 s. A refused connection to the inbound itself (the engine is gone) ends the probe at once as
// localProxyDown. Never throws. The endpoints are a setting, so tests point them at loopback.
class TunnelProbe {
public:
    static constexpr std::chrono::milliseconds budget{8000};
    static constexpr std::chrono::milliseconds laterEndpointReserve{2500};

    // Plain-HTTP "/generate_204" pages of two public connectivity-check services.
    static QList<QUrl> defaultEndpoints();

    explicit TunnelProbe(QList<QUrl> endpoints = defaultEndpoints(), quint16 proxyPort = 10809);

    QCoro::Task<ProbeResult> probeTunnelDetailed() const;
    QCoro::Task<std::optional<qint64>> probeTunnel() const;

    // The share of `remaining` for an endpoint with `endpointsLeft` to go, this one included.
    static std::chrono::microseconds slice(std::chrono::microseconds remaining, int endpointsLeft);

private:
    QCoro::Task<ProbeResult> probeOnce(QUrl url, std::chrono::milliseconds limit) const;

    QList<QUrl> m_endpoints;
    quint16 m_proxyPort;
};

}  // namespace marvu
