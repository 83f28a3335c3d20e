/*
 * Plays a VPN session through flags, a call log and at most one held ticket, all guarded by one
 * mutex. In holdTicket mode startVpn() parks the ticket until finishConnect() or a stop takes it
 * out; in the other mode a worker thread marks the tunnel as up and answers. State is changed
 * under the lock before a ticket is finished or the notifier is called, so those callbacks find
 * the new state.
 */
#include "recording_native_vpn_platform.h"

namespace marvu {

RecordingNativeVpnPlatform::RecordingNativeVpnPlatform(ConnectMode mode) : m_mode(mode) {}

RecordingNativeVpnPlatform::~RecordingNativeVpnPlatform()
{
    // The threads are moved out under the lock but joined without it: a worker needs m_mutex to
    // set its flags, so joining while holding it could deadlock.
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (std::thread &worker : workers)
        worker.join();
}

void RecordingNativeVpnPlatform::setTunnelEndedNotifier(std::function<void()> notify)
{
    std::lock_guard lock(m_mutex);
    m_tunnelEnded = std::move(notify);
}

void RecordingNativeVpnPlatform::startVpn(const QString &vpsIp, ConnectTicket ticket)
{
    std::unique_lock lock(m_mutex);
    m_calls.append(QStringLiteral("startVpn ") + vpsIp);
    if (m_running || m_connecting) {
        lock.unlock();
        ticket.finish(m_running ? StartVpnOutcome::Kind::connected : StartVpnOutcome::Kind::busy);
        return;
    }
    m_connecting = true;
    if (m_mode == ConnectMode::holdTicket) {
        m_ticketInFlight = std::move(ticket);
        return;
    }
    // The thread starts while startVpn() still holds the lock, so the worker cannot change the
    // flags until this call has let go. The lambda is mutable because finish() is not const.
    m_workers.emplace_back([this, ticket = std::move(ticket)]() mutable {
        {
            std::lock_guard workerLock(m_mutex);
            m_connecting = false;
            m_running = true;
        }
        ticket.finish(StartVpnOutcome::Kind::connected);
    });
}

void RecordingNativeVpnPlatform::stopVpn()
{
    stop(QStringLiteral("stopVpn"));
}

void RecordingNativeVpnPlatform::stopVpnForSwitch(const QStringList &backendUrls)
{
    stop(QStringLiteral("stopVpnForSwitch ") + backendUrls.join(QLatin1Char(',')));
}

void RecordingNativeVpnPlatform::stop(const QString &call)
{
    std::optional<ConnectTicket> cancelled;
    {
        std::lock_guard lock(m_mutex);
        m_calls.append(call);
        m_running = false;
        if (m_ticketInFlight) {
            cancelled = std::move(m_ticketInFlight);
            // Moving from an optional leaves it engaged, so without the reset the next stop would
            // find a ticket already used up.
            m_ticketInFlight.reset();
            m_connecting = false;
        }
    }
    // Finished outside the lock, because the callback may call back into this object, for instance
    // isRunning(), and the mutex is not recursive.
    if (cancelled)
        cancelled->finish(StartVpnOutcome::Kind::cancelled);
}

bool RecordingNativeVpnPlatform::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

std::optional<UplinkRoute> RecordingNativeVpnPlatform::uplinkRoute()
{
    std::lock_guard lock(m_mutex);
    m_calls.append(QStringLiteral("uplinkRoute"));
    return m_uplinkRoute;
}

void RecordingNativeVpnPlatform::addUpdateBypassRoutes(const QStringList &mirrorUrls,
                                                       std::function<void(qint32)> recorded)
{
    record(QStringLiteral("addUpdateBypassRoutes ") + mirrorUrls.join(QLatin1Char(',')));
    // Runs on the caller's thread before this method returns, with the lock already released by
    // record(). Two mirrors report 2.
    recorded(static_cast<qint32>(mirrorUrls.size()));
}

void RecordingNativeVpnPlatform::removeUpdateBypassRoutes()
{
    record(QStringLiteral("removeUpdateBypassRoutes"));
}

void RecordingNativeVpnPlatform::cleanupLeftovers()
{
    record(QStringLiteral("cleanupLeftovers"));
}

void RecordingNativeVpnPlatform::teardown()
{
    std::lock_guard lock(m_mutex);
    m_calls.append(QStringLiteral("teardown"));
    m_running = false;
}

QStringList RecordingNativeVpnPlatform::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

bool RecordingNativeVpnPlatform::finishConnect(const StartVpnOutcome &outcome)
{
    std::optional<ConnectTicket> ticket;
    {
        std::lock_guard lock(m_mutex);
        // Also the answer in connectOnWorkerThread mode, which never stores a ticket here.
        if (!m_ticketInFlight)
            return false;
        ticket = std::move(m_ticketInFlight);
        m_ticketInFlight.reset();
        m_connecting = false;
        // Any outcome other than connected leaves the tunnel down, and a new startVpn() is then
        // accepted.
        m_running = outcome.kind == StartVpnOutcome::Kind::connected;
    }
    ticket->finish(outcome);
    return true;
}

void RecordingNativeVpnPlatform::endTunnelByItself()
{
    std::function<void()> notify;
    {
        std::lock_guard lock(m_mutex);
        // A second call, or one after a stop, reports nothing.
        if (!m_running)
            return;
        m_running = false;
        // Copied under the lock and called after it, so the notifier may use this object or set
        // another notifier.
        notify = m_tunnelEnded;
    }
    if (notify)
        notify();
}

void RecordingNativeVpnPlatform::setUplinkRoute(std::optional<UplinkRoute> route)
{
    std::lock_guard lock(m_mutex);
    m_uplinkRoute = std::move(route);
}

void RecordingNativeVpnPlatform::record(const QString &call)
{
    std::lock_guard lock(m_mutex);
    m_calls.append(call);
}

}  // namespace marvu
