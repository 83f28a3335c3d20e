#pragma once

#include "models/create_ticket_request.h"
#include "models/ticket.h"
#include "models/ticket_message.h"
#include "services/http_client.h"
#include "utils/iso_time.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace marvu {

class AuthService;

// The client of the backend's support tickets. Every call but the image upload goes through the
// backend client (token, application headers, mirror failover); the image upload is one multipart
// request of its own, with only the bearer token, to the build's default base address. Refusals are
// ServiceException naming the call; failures of the backend client pass through unchanged. Ticket
// and message ids go into paths as one percent-encoded segment each. No state of its own.
class TicketService {
public:
    static constexpr qint64 maxImageBytes = 5 * 1024 * 1024;
    static constexpr std::chrono::milliseconds imageUploadTimeout = std::chrono::seconds(60);

    using HttpClientFactory = std::function<std::unique_ptr<HttpClient>()>;

    TicketService(std::shared_ptr<AuthService> authService, HttpClientFactory uploadClientFactory);

    // The first page; any status but 200 gives an empty list (and a debug line).
    QCoro::Task<QList<Ticket>> fetchTickets(int limit = 20);
    QCoro::Task<Ticket> fetchTicket(QString ticketId);
    // Throws ActiveTicketException for 409.
    QCoro::Task<Ticket> createTicket(CreateTicketRequest request);
    QCoro::Task<TicketMessage> sendMessage(QString ticketId, QString content, std::optional<QString> replyToId);
    // Checks every file before anything is sent: larger than maxImageBytes fails with
    // "image_too_large", a file whose content is no image fails naming it. A file goes with the type
    // its content shows, whatever its name says.
    QCoro::Task<TicketMessage> sendImages(QString ticketId, QString content, QStringList imagePaths);
    // Messages newer than `since`; any status but 200 gives an empty list.
    QCoro::Task<QList<TicketMessage>> pollMessages(QString ticketId, IsoTime since);
    // True when the backend accepted the recall (200 or 201).
    QCoro::Task<bool> recallMessage(QString ticketId, QString messageId);
    QCoro::Task<Ticket> closeTicket(QString ticketId);
    // Never fails.
    QCoro::Task<void> markRead(QString ticketId);

    // The "since" value of a poll: UTC, milliseconds, microseconds only when they are not zero.
    static QString sinceText(const IsoTime &since);

private:
    static QString ticketPath(const QString &ticketId);

    std::shared_ptr<AuthService> m_authService;
    HttpClientFactory m_uploadClientFactory;
};

}  // namespace marvu
