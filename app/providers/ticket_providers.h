#pragma once

#include "providers/ticket_detail_notifier.h"
#include "providers/ticket_list_notifier.h"
#include "state/notifier_provider.h"
#include "state/provider.h"
#include "state/provider_family.h"

#include <QString>

#include <memory>

namespace marvu {

class TicketService;

// The one ticket client, over the backend client; its image uploads use clients of the HTTP client
// factory.
extern const Provider<std::shared_ptr<TicketService>> ticketServiceProvider;
// The first page of the user's tickets, alive as long as the root scope.
extern const NotifierProvider<TicketListNotifier> ticketListProvider;
// One notifier per open ticket id, released when no screen watches it.
extern const ProviderFamily<NotifierProvider<TicketDetailNotifier>, QString> ticketDetailProvider;

}  // namespace marvu
