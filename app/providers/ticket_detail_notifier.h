#pragma once

#include "models/ticket_message.h"
#include "providers/ticket_detail_state.h"
#include "utils/timer_source.h"
#include "state/notifier.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace marvu {

class TicketService;

// One open ticket: loads it, polls every 5 s for new messages while support works on it (OPEN or
// IN_PROGRESS), and carries out the user's sends, recalls and the close. Each answer is applied to
// the ticket as it stands when the answer arrives, and a message already shown (by id) is not added
// again, so a poll and a send that overlap keep each other's messages. Failures of sends and recalls
// reach the caller; a failed poll is only a debug line and the next tick asks again.
class TicketDetailNotifier : public Notifier<TicketDetailState> {
public:
    static constexpr std::chrono::milliseconds pollInterval = std::chrono::seconds(5);

    explicit TicketDetailNotifier(QString ticketId) : m_ticketId(std::move(ticketId)) {}

    const QString &ticketId() const { return m_ticketId; }

    // One poll, as every tick of the polling timer starts it.
    QCoro::Task<void> poll();
    void resumePolling();
    void pausePolling();
    bool isPolling() const { return m_pollTimer != nullptr; }

    QCoro::Task<void> sendMessage(QString content, std::optional<QString> replyToId);
    QCoro::Task<void> sendImages(QString content, QStringList imagePaths);
    QCoro::Task<void> sendDiagnostic(QString bundlePath, QString accessToken);
    // False when there is no ticket or the backend refused.
    QCoro::Task<bool> recallMessage(QString messageId);
    // Stores the closed ticket and stops polling; a failure is a debug line and reaches the caller.
    QCoro::Task<void> closeTicket();

protected:
    TicketDetailState build() override;

private:
    QCoro::Task<void> load();
    void startPolling();
    // Adds the messages not shown yet to the current ticket.
    void appendToCurrent(const QList<TicketMessage> &messages);

    QString m_ticketId;
    std::shared_ptr<TicketService> m_service;
    std::shared_ptr<TimerSource> m_timers;
    std::unique_ptr<Timer> m_pollTimer;
};

}  // namespace marvu
