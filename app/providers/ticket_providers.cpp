/*
 * Defines the ticket client, the ticket list and the family of open tickets, with the client built
 * from the auth service and the HTTP client factory.
 */
#include "providers/ticket_providers.h"

#include "providers/auth_service_provider.h"
#include "providers/http_client_factory_provider.h"
#include "services/ticket_service.h"

namespace marvu {

const Provider<std::shared_ptr<TicketService>> ticketServiceProvider([](Ref ref) {
    return std::make_shared<TicketService>(ref.read(authServiceProvider), ref.read(httpClientFactoryProvider));
});

const NotifierProvider<TicketListNotifier> ticketListProvider;

const ProviderFamily<NotifierProvider<TicketDetailNotifier>, QString> ticketDetailProvider([](const QString &ticketId) {
    // The id is captured by value: the factory runs later, when the reference passed in may no
    // longer be valid.
    return NotifierProvider<TicketDetailNotifier>([ticketId] { return std::make_unique<TicketDetailNotifier>(ticketId); },
                                                  ProviderLifetime::autoDispose);
});

}  // namespace marvu
