/*
 * Describes the ticket page as a route: the address of its QML file plus category, title and
 * description as named initial values, passed on as given.
 */
#include "screens/create_ticket/create_ticket_route.h"

namespace marvu {

Route createTicketRoute(const QString &category, const QString &title, const QString &description)
{
    return {QUrl(QStringLiteral("qrc:/qt/qml/Marvu/screens/create_ticket/CreateTicketPlaceholder.qml")),
            {{QStringLiteral("initialCategory"), category},
             {QStringLiteral("initialTitle"), title},
             {QStringLiteral("initialDescription"), description}}};
}

}  // namespace marvu
