#pragma once

#include "models/ticket_enums.h"
#include "utils/iso_time.h"
#include "utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace marvu {

// One message of a support ticket, as the backend sends it. Immutable; a recall makes a copy.
struct TicketMessage {
    QString id;
    QString ticketId;
    SenderType senderType = SenderType::USER;
    MessageType messageType = MessageType::TEXT;
    QString content;  // empty once recalled
    QStringList imageUrls;
    IsoTime createdAt;
    std::optional<QString> replyToId;
    std::optional<IsoTime> deletedAt;  // set once the message was recalled

    // Throws JsonTypeError for a missing "id", "ticketId", "content" or "createdAt" or a member of
    // another type, and JsonFormatError for a time that cannot be read.
    static TicketMessage fromJson(const Json &object);

    // The recalled copy: everything kept but the content, which is emptied, and "deletedAt".
    TicketMessage copyWith(const IsoTime &recalledAt) const;

    bool isFromUser() const { return senderType == SenderType::USER; }
    bool isRecalled() const { return deletedAt.has_value(); }

    bool operator==(const TicketMessage &) const = default;
};

}  // namespace marvu
