#pragma once

#include "utils/clock.h"
#include "utils/completer.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace marvu {

// One address the IPv6 probe connects to.
struct Ipv6ProbeTarget {
    QString address;
    quint16 port = 443;
};

// Whether the computer reaches the internet over IPv6: TCP connects to public resolver addresses,
// all at once, the first success deciding. The answer is kept for 60 s and one probe serves every
// caller that asks while it runs. The targets are a setting, so tests point them at loopback.
//
// Must be owned by a shared pointer: a probe in flight keeps the service alive.
class Ipv6ProbeService : public std::enable_shared_from_this<Ipv6ProbeService> {
public:
    using ConnectOperation = std::function<QCoro::Task<bool>(Ipv6ProbeTarget target)>;

    static constexpr std::chrono::seconds cacheFor{60};
    static constexpr std::chrono::milliseconds connectTimeout{1500};

    static QList<Ipv6ProbeTarget> defaultTargets();

    // Without a connect operation, a TCP connect of 1500 ms to the target, which must be IPv6.
    explicit Ipv6ProbeService(QList<Ipv6ProbeTarget> targets = defaultTargets(), ConnectOperation connect = {});

    QCoro::Task<bool> isIpv6Reachable();
    // Forgets the kept answer and the probe in flight, then probes.
    QCoro::Task<bool> refresh();

private:
    QCoro::Task<void> probe(quint64 generation, Completer<bool> outcome);

    QList<Ipv6ProbeTarget> m_targets;
    ConnectOperation m_connect;
    std::optional<bool> m_cached;
    SysMicros m_cachedAt{};
    std::optional<Completer<bool>> m_inFlight;
    quint64 m_generation = 0;
};

}  // namespace marvu
