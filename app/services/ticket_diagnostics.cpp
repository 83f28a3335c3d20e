/*
 * Serves as the diagnostics where bundles are not available: both operations fail with a
 * ServiceException, which the caller meets when awaiting the task.
 */
#include "services/ticket_diagnostics.h"

#include "services/service_exception.h"

namespace marvu {

QCoro::Task<QString> UnavailableTicketDiagnostics::buildUserBundle(std::optional<User>)
{
    throw ServiceException(QStringLiteral("Diagnostic bundles are not available"));
    // Never reached, but it makes this function a coroutine; without it the exception would leave
    // the call itself instead of the task.
    co_return QString();
}

QCoro::Task<TicketMessage> UnavailableTicketDiagnostics::uploadTicketBundle(QString, QString, QString)
{
    throw ServiceException(QStringLiteral("Diagnostic bundles are not available"));
    co_return TicketMessage();
}

}  // namespace marvu
