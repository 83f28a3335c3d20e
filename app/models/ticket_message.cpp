/*
 * Builds a message from the backend's JSON object and derives its recalled form. One context text
 * serves both the reader and the time helpers, so their errors name the same object. A failed read
 * throws before the return, so no half-filled message gets out.
 */
#include "models/ticket_message.h"

#include "models/wire_time.h"
#include "utils/json_reader.h"

namespace marvu {

TicketMessage TicketMessage::fromJson(const Json &object)
{
    const QString context = QStringLiteral("ticket message");
    const JsonReader reader(object, context);
    TicketMessage message;
    message.id = reader.requiredString("id");
    message.ticketId = reader.requiredString("ticketId");
    message.senderType = ticketEnumOr<SenderType>(reader.find("senderType"));
    message.messageType = ticketEnumOr<MessageType>(reader.find("messageType"));
    message.content = reader.requiredString("content");
    // Asked for only when find gives a value, so a message without pictures keeps its empty list.
    if (reader.find("imageUrls"))
        message.imageUrls = reader.requiredStringList("imageUrls");
    message.createdAt = requiredTime(reader, "createdAt", context);
    message.replyToId = reader.optionalString("replyToId");
    message.deletedAt = optionalTime(reader, "deletedAt", context);
    return message;
}

TicketMessage TicketMessage::copyWith(const IsoTime &recalledAt) const
{
    TicketMessage recalled = *this;
    recalled.content.clear();
    recalled.deletedAt = recalledAt;
    return recalled;
}

}  // namespace marvu
