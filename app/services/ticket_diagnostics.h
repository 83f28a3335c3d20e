#pragma once

#include "models/ticket_message.h"
#include "models/user.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace marvu {

// What the ticket screens need of the diagnostics: a bundle the user attaches, and its upload to a
// ticket. The bundle carries the previous run's log, the app mode and the VPN state with its
// transitions as they are when it is asked for.
class TicketDiagnostics {
public:
    virtual ~TicketDiagnostics() = default;
    // Writes the bundle for the trigger "user_initiated"; answers its file path.
    virtual QCoro::Task<QString> buildUserBundle(std::optional<User> user) = 0;
    // Adds the bundle to the ticket as a message (over the mirror list) and answers that message.
    virtual QCoro::Task<TicketMessage> uploadTicketBundle(QString ticketId, QString bundlePath, QString accessToken) = 0;
};

}  // namespace marvu
