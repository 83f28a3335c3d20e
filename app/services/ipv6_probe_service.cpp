/*
 * Answers whether IPv6 works by racing TCP connects to several targets. A call is served from the
 * kept answer, else from the probe in flight, else by a new probe whose completer later callers
 * share. refresh() raises the generation, so an older probe still answers its own callers but no
 * longer writes the shared state.
 */
#include "services/ipv6_probe_service.h"

#include "services/tcp_connect.h"
#include "utils/spawn_detached.h"

#include <QHostAddress>

namespace marvu {
namespace {

QCoro::Task<bool> connectOverIpv6(Ipv6ProbeTarget target)
{
    QHostAddress address;
    // A host name fails setAddress and an IPv4 literal fails the protocol check, so neither is
    // tried.
    if (!address.setAddress(target.address) || address.protocol() != QAbstractSocket::IPv6Protocol)
        co_return false;
    co_return co_await tcpConnect(address, target.port, Ipv6ProbeService::connectTimeout);
}

}  // namespace

QList<Ipv6ProbeTarget> Ipv6ProbeService::defaultTargets()
{
    return {
        {QStringLiteral("2606:4700:4700::1111"), 443},
        {QStringLiteral("2001:4860:4860::8888"), 443},
        {QStringLiteral("2400:3200::1"), 443},
    };
}

Ipv6ProbeService::Ipv6ProbeService(QList<Ipv6ProbeTarget> targets, ConnectOperation connect)
    : m_targets(std::move(targets)), m_connect(connect ? std::move(connect) : ConnectOperation(connectOverIpv6))
{
}

QCoro::Task<bool> Ipv6ProbeService::isIpv6Reachable()
{
    if (m_cached && Clock::current().now() - m_cachedAt < cacheFor)
        co_return *m_cached;
    if (m_inFlight) {
        const Completer<bool> shared = *m_inFlight;
        co_return co_await shared.future();
    }
    const Completer<bool> outcome;
    // Set before the probe is started, because the probe resets m_inFlight when it ends and later
    // callers must find it until then.
    m_inFlight = outcome;
    spawnDetached(probe(m_generation, outcome));
    co_return co_await outcome.future();
}

QCoro::Task<bool> Ipv6ProbeService::refresh()
{
    // Expires the kept answer by its age; m_cached itself stays until a probe overwrites it.
    m_cachedAt = SysMicros{};
    m_inFlight.reset();
    ++m_generation;
    co_return co_await isIpv6Reachable();
}

QCoro::Task<void> Ipv6ProbeService::probe(quint64 generation, Completer<bool> outcome)
{
    const std::shared_ptr<Ipv6ProbeService> self = shared_from_this();
    // Shared by the connect tasks. With three targets the third failure answers false, while one
    // success keeps the count at two or less.
    const auto failures = std::make_shared<qsizetype>(0);
    const qsizetype targets = m_targets.size();
    // With no targets no task would complete the outcome, and the await below would never end.
    if (targets == 0)
        outcome.complete(false);
    for (const Ipv6ProbeTarget &target : m_targets) {
        spawnDetached([connect = m_connect, target, outcome, failures, targets]() -> QCoro::Task<void> {
            bool reached = false;
            try {
                reached = co_await connect(target);
            } catch (...) {
                reached = false;
            }
            if (reached)
                outcome.complete(true);
            else if (++*failures == targets)
                outcome.complete(false);
        });
    }
    const bool reachable = co_await outcome.future();
    // A probe that a refresh replaced leaves the newer one's state alone.
    if (generation == self->m_generation) {
        self->m_cached = reachable;
        self->m_cachedAt = Clock::current().now();
        self->m_inFlight.reset();
    }
}

}  // namespace marvu
