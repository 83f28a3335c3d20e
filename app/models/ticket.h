#pragma once

#include "models/ticket_enums.h"
#include "models/ticket_message.h"
#include "utils/iso_time.h"
#include "utils/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace marvu {

// A support ticket with its messages, as the backend sends it. Immutable; new messages make a copy.
struct Ticket {
    QString id;
    qint64 ticketNumber = 0;
    QString title;
    TicketCategory category = TicketCategory::OTHER;
    QString description;
    TicketStatus status = TicketStatus::OPEN;
    TicketPriority priority = TicketPriority::MEDIUM;
    QString platform;
    QString osVersion;
    QString deviceModel;
    QString deviceAbi;
    qint64 appVersionCode = 0;
    QString appVersionName;
    QString userRole;
    std::optional<QString> realIp;
    std::optional<QString> selectedServer;
    std::optional<QString> connectionStatus;
    std::optional<QString> xrayLog;
    IsoTime createdAt;
    IsoTime updatedAt;
    std::optional<IsoTime> closedAt;
    std::optional<ClosedBy> closedBy;
    QList<TicketMessage> messages;
    bool hasUnread = false;
    std::optional<IsoTime> diagnosticRequestedAt;

    // Throws JsonTypeError for a missing "id", "ticketNumber", "title", "createdAt" or "updatedAt",
    // a member of another type or an unreadable message, and JsonFormatError for an unreadable
    // "createdAt", "updatedAt" or "closedAt" (an unreadable "diagnosticRequestedAt" reads as none).
    static Ticket fromJson(const Json &object);

    Ticket copyWith(QList<TicketMessage> nextMessages) const;

    // Anything but CLOSED; a RESOLVED ticket is still active.
    bool isActive() const { return status != TicketStatus::CLOSED; }
    // Only tickets that support still works on are polled for replies.
    bool isPolled() const { return status == TicketStatus::OPEN || status == TicketStatus::IN_PROGRESS; }

    bool operator==(const Ticket &) const = default;
};

}  // namespace marvu
