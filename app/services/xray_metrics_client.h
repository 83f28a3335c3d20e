#pragma once

#include "services/xray_traffic.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace marvu {

class HttpClient;

// Reads the proxy engine's counters from GET http://127.0.0.1:<port>/debug/vars, never through a
// proxy, 800 ms per step. Any failure reads as none; after an error the next read makes a new client.
//
// Must be owned by a shared pointer: a read in flight keeps the client alive.
class XrayMetricsClient : public std::enable_shared_from_this<XrayMetricsClient> {
public:
    static constexpr std::chrono::milliseconds timeout{800};

    explicit XrayMetricsClient(quint16 port);

    quint16 port() const { return m_port; }
    QCoro::Task<std::optional<XrayTraffic>> read();
    void close();

private:
    quint16 m_port;
    std::shared_ptr<HttpClient> m_client;
    bool m_closed = false;
};

}  // namespace marvu
