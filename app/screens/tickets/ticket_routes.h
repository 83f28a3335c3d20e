#pragma once

#include "models/ticket_enums.h"
#include "views/navigator.h"

#include <QString>

#include <optional>

namespace marvu {

// The ticket pages. The create page takes an optional category and prefilled texts.
Route createTicketRoute(std::optional<TicketCategory> category = std::nullopt,
                        std::optional<QString> title = std::nullopt, std::optional<QString> description = std::nullopt);
Route ticketListRoute();
Route ticketDetailRoute(const QString &ticketId);

}  // namespace marvu
