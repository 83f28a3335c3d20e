/*
 * Holds the one process-wide notification service and drops a ticket's shown keys by their prefix.
 */
#include "services/notification_service.h"

namespace marvu {

NotificationService &NotificationService::instance()
{
    // Built on the first call.
    static NotificationService service;
    return service;
}

void NotificationService::cancelForTicket(const QString &ticketId)
{
    const QString prefix = ticketId + QLatin1Char(':');
    shownKeys.removeIf([&prefix](const QString &key) { return key.startsWith(prefix); });
}

}  // namespace marvu
