/*
 * Reads a support ticket from JSON and makes copies with another message list. Identity, title and
 * the created and updated times are mandatory, most other members fall back to a default, and the
 * enumerations accept unknown names.
 */
#include "models/ticket.h"

#include "models/wire_time.h"
#include "utils/json_reader.h"

namespace marvu {

Ticket Ticket::fromJson(const Json &object)
{
    const QString context = QStringLiteral("ticket");
    const JsonReader reader(object, context);
    Ticket ticket;
    ticket.id = reader.requiredString("id");
    ticket.ticketNumber = reader.requiredInt("ticketNumber");
    ticket.title = reader.requiredString("title");
    // An absent or unknown name does not throw here: category becomes OTHER, status OPEN and
    // priority MEDIUM.
    ticket.category = ticketEnumOr<TicketCategory>(reader.find("category"));
    ticket.description = reader.stringOr("description", QString());
    ticket.status = ticketEnumOr<TicketStatus>(reader.find("status"));
    ticket.priority = ticketEnumOr<TicketPriority>(reader.find("priority"));
    ticket.platform = reader.stringOr("platform", QString());
    ticket.osVersion = reader.stringOr("osVersion", QString());
    ticket.deviceModel = reader.stringOr("deviceModel", QString());
    ticket.deviceAbi = reader.stringOr("deviceAbi", QString());
    ticket.appVersionCode = reader.intOr("appVersionCode", 0);
    ticket.appVersionName = reader.stringOr("appVersionName", QString());
    ticket.userRole = reader.stringOr("userRole", QString());
    ticket.realIp = reader.optionalString("realIp");
    ticket.selectedServer = reader.optionalString("selectedServer");
    ticket.connectionStatus = reader.optionalString("connectionStatus");
    ticket.xrayLog = reader.optionalString("xrayLog");
    ticket.createdAt = requiredTime(reader, "createdAt", context);
    ticket.updatedAt = requiredTime(reader, "updatedAt", context);
    ticket.closedAt = optionalTime(reader, "closedAt", context);
    // The fallback applies only when the member is found; otherwise a ticket nobody closed would
    // read as closed by ADMIN.
    if (const Json *closedBy = reader.find("closedBy")) {
        // Called for its type check: ticketEnumOr alone would turn a number into ADMIN, while this
        // throws first.
        reader.optionalString("closedBy");
        ticket.closedBy = ticketEnumOr<ClosedBy>(closedBy);
    }
    // One unreadable message rejects the whole ticket.
    ticket.messages = reader.listOf<TicketMessage>("messages");
    ticket.hasUnread = reader.boolOr("hasUnread", false);
    ticket.diagnosticRequestedAt = lenientTime(reader, "diagnosticRequestedAt");
    return ticket;
}

// Only the messages differ in the copy; hasUnread and updatedAt keep their old values. The list is
// taken by value and moved in, which spares a second copy.
Ticket Ticket::copyWith(QList<TicketMessage> nextMessages) const
{
    Ticket copy = *this;
    copy.messages = std::move(nextMessages);
    return copy;
}

}  // namespace marvu
