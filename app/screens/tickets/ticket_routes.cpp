/*
 * Describes each ticket page as a QML address plus the initial properties it receives; the
 * property names must match those the pages declare.
 */
#include "screens/tickets/ticket_routes.h"

namespace marvu {
namespace {

QUrl page(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/tickets/%1.qml").arg(QLatin1String(name)));
}

}  // namespace

Route createTicketRoute(std::optional<TicketCategory> category, std::optional<QString> title,
                        std::optional<QString> description)
{
    Route route{page("CreateTicketScreen"), {}};
    // An absent value adds no property, leaving the page's own default in place, whereas a present
    // but empty text is still passed on.
    if (category)
        route.properties.insert(QStringLiteral("initialCategory"), ticketEnumName(*category));
    if (title)
        route.properties.insert(QStringLiteral("initialTitle"), *title);
    if (description)
        route.properties.insert(QStringLiteral("initialDescription"), *description);
    return route;
}

Route ticketListRoute()
{
    return {page("TicketListScreen"), {}};
}

Route ticketDetailRoute(const QString &ticketId)
{
    return {page("TicketDetailScreen"), {{QStringLiteral("ticketId"), ticketId}}};
}

}  // namespace marvu
