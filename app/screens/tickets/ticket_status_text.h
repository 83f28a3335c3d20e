#pragma once

#include "models/ticket_enums.h"

namespace marvu {

// The text keys of a status and a category, and the status's colour role for the views
// ("primary", "warning", "success", "muted").
const char *ticketStatusTextKey(TicketStatus status);
const char *ticketStatusTone(TicketStatus status);
const char *ticketCategoryTextKey(TicketCategory category);

}  // namespace marvu
