/*
 * Carries a callback that reports a connection outcome once. finish() takes the function out as it
 * calls it, so a second call just logs a warning, and a moved-from ticket counts as finished.
 */
#include "platform/connect_ticket.h"

#include <QDebug>

#include <utility>

namespace marvu {

ConnectTicket::ConnectTicket(Finish finish) : m_finish(std::move(finish)) {}

ConnectTicket::ConnectTicket(ConnectTicket &&other) noexcept : m_finish(std::exchange(other.m_finish, {})) {}

ConnectTicket &ConnectTicket::operator=(ConnectTicket &&other) noexcept
{
    m_finish = std::exchange(other.m_finish, {});
    return *this;
}

void ConnectTicket::finish(const StartVpnOutcome &outcome)
{
    if (!m_finish) {
        qWarning("ConnectTicket: finished twice; the later outcome was dropped");
        return;
    }
    std::exchange(m_finish, {})(outcome);
}

bool ConnectTicket::isFinished() const
{
    return !m_finish;
}

}  // namespace marvu
