/*
 * Loads one ticket and keeps its message list growing from three sides: the periodic poll, the
 * user's sends and the recalls. Build starts the load, and the load starts the timer if the ticket
 * is one to poll. Polls and sends end in the same append step, which merges by message id into the
 * state of that moment. Every coroutine here takes an alive token before its first wait and tests
 * it before touching the notifier again, because the screen may close while a request is out.
 */
#include "providers/ticket_detail_notifier.h"

#include "providers/support_context_providers.h"
#include "providers/ticket_providers.h"
#include "providers/timing_providers.h"
#include "services/ticket_diagnostics.h"
#include "services/ticket_service.h"
#include "utils/debug_line.h"
#include "utils/exception_text.h"
#include "utils/spawn_detached.h"

#include <QSet>

namespace marvu {

TicketDetailState TicketDetailNotifier::build()
{
    m_service = ref().read(ticketServiceProvider);
    m_timers = ref().read(timerSourceProvider);
    // Without this a tick could still start a poll on a disposed notifier.
    ref().onDispose([this] { m_pollTimer.reset(); });
    spawnDetached(load());
    return TicketDetailState();
}

QCoro::Task<void> TicketDetailNotifier::load()
{
    const AliveToken alive = aliveToken();
    // The local copy keeps the service alive for the whole request, even if the notifier and its
    // member go away meanwhile.
    const std::shared_ptr<TicketService> service = m_service;
    try {
        Ticket ticket = co_await service->fetchTicket(m_ticketId);
        if (!alive)
            co_return;
        // Read before the ticket is moved into the state on the next line, after which the local
        // must not be asked.
        const bool polled = ticket.isPolled();
        setState(TicketDetailState{std::move(ticket), false, std::nullopt});
        if (polled)
            startPolling();
    } catch (...) {
        if (alive)
            setState(TicketDetailState{std::nullopt, false, exceptionText(std::current_exception())});
    }
}

void TicketDetailNotifier::startPolling()
{
    m_pollTimer.reset();
    m_pollTimer = m_timers->startPeriodic(pollInterval, [this] { spawnDetached(poll()); });
}

// Does nothing until a ticket is loaded, or when its status needs no polling. Calling it while a
// timer runs is harmless: the old timer is dropped first, so there is one timer at most.
void TicketDetailNotifier::resumePolling()
{
    const std::optional<Ticket> &ticket = state().ticket;
    if (ticket && ticket->isPolled())
        startPolling();
}

void TicketDetailNotifier::pausePolling()
{
    m_pollTimer.reset();
}

QCoro::Task<void> TicketDetailNotifier::poll()
{
    const AliveToken alive = aliveToken();
    if (!state().ticket)
        co_return;
    const Ticket &ticket = *state().ticket;
    // Asks only for what is newer than the last message shown. With messages from 10:00 and 10:05
    // it is 10:05; with none it is the ticket's creation time. It is a copy, since the reference
    // to the ticket must not be used after the wait below.
    const IsoTime since = ticket.messages.isEmpty() ? ticket.createdAt : ticket.messages.last().createdAt;
    const std::shared_ptr<TicketService> service = m_service;
    try {
        const QList<TicketMessage> messages = co_await service->pollMessages(m_ticketId, since);
        if (alive)
            appendToCurrent(messages);
    } catch (...) {
        debugLine(QStringLiteral("[TicketDetailNotifier] poll error: ") + exceptionText(std::current_exception()));
    }
}

// Ids are collected as they are added, so repeats inside the answer are dropped too: with a and b
// shown, an answer of b, c, c adds one c. If nothing is new the state is left alone and no
// listener is woken.
void TicketDetailNotifier::appendToCurrent(const QList<TicketMessage> &messages)
{
    if (messages.isEmpty() || !state().ticket)
        return;
    const Ticket &ticket = *state().ticket;
    QSet<QString> shown;
    shown.reserve(ticket.messages.size() + messages.size());
    for (const TicketMessage &message : ticket.messages)
        shown.insert(message.id);
    QList<TicketMessage> next = ticket.messages;
    for (const TicketMessage &message : messages) {
        if (!shown.contains(message.id)) {
            shown.insert(message.id);
            next.append(message);
        }
    }
    if (next.size() != ticket.messages.size())
        setState(state().copyWith(ticket.copyWith(std::move(next))));
}

QCoro::Task<void> TicketDetailNotifier::sendMessage(QString content, std::optional<QString> replyToId)
{
    if (!state().ticket)
        co_return;
    const AliveToken alive = aliveToken();
    const std::shared_ptr<TicketService> service = m_service;
    // No try here: a failure leaves the coroutine as an exception for the caller, and the ticket
    // stays as it was.
    const TicketMessage message = co_await service->sendMessage(m_ticketId, content, replyToId);
    if (alive)
        appendToCurrent({message});
}

QCoro::Task<void> TicketDetailNotifier::sendImages(QString content, QStringList imagePaths)
{
    if (!state().ticket)
        co_return;
    const AliveToken alive = aliveToken();
    const std::shared_ptr<TicketService> service = m_service;
    const TicketMessage message = co_await service->sendImages(m_ticketId, content, imagePaths);
    if (alive)
        appendToCurrent({message});
}

QCoro::Task<void> TicketDetailNotifier::sendDiagnostic(QString bundlePath, QString accessToken)
{
    if (!state().ticket)
        co_return;
    const AliveToken alive = aliveToken();
    const std::shared_ptr<TicketDiagnostics> diagnostics = ref().read(ticketDiagnosticsProvider);
    const TicketMessage message = co_await diagnostics->uploadTicketBundle(m_ticketId, bundlePath, accessToken);
    if (alive)
        appendToCurrent({message});
}

QCoro::Task<bool> TicketDetailNotifier::recallMessage(QString messageId)
{
    if (!state().ticket)
        co_return false;
    const AliveToken alive = aliveToken();
    const std::shared_ptr<TicketService> service = m_service;
    const bool recalled = co_await service->recallMessage(m_ticketId, messageId);
    if (!recalled)
        co_return false;
    // The state is read again after the wait, so messages that came in meanwhile are kept. The
    // answer is only a yes or no, so the recall time is taken from the clock here.
    if (alive && state().ticket) {
        const Ticket &ticket = *state().ticket;
        const IsoTime now = IsoTime::now();
        QList<TicketMessage> next = ticket.messages;
        for (TicketMessage &message : next) {
            if (message.id == messageId)
                message = message.copyWith(now);
        }
        setState(state().copyWith(ticket.copyWith(std::move(next))));
    }
    co_return true;
}

QCoro::Task<void> TicketDetailNotifier::closeTicket()
{
    if (!state().ticket)
        co_return;
    const AliveToken alive = aliveToken();
    const std::shared_ptr<TicketService> service = m_service;
    try {
        Ticket closed = co_await service->closeTicket(m_ticketId);
        if (!alive)
            co_return;
        setState(state().copyWith(std::move(closed)));
        // Reached only after a successful close; a failure leaves the timer running and the ticket
        // still open on the screen.
        m_pollTimer.reset();
    } catch (...) {
        debugLine(QStringLiteral("[TicketDetailNotifier] closeTicket error: ") + exceptionText(std::current_exception()));
        throw;
    }
}

}  // namespace marvu
