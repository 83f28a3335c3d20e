/*
 * Formats a route as one line, without the "via" part when there is no gateway; the tail looks
 * like " dev 3 metric 100 proto 4 table 254".
 */
#include "platform/route_row.h"

namespace marvu {

std::string RouteRow::toString() const
{
    std::string text = destination.toString() + "/" + std::to_string(prefixLength);
    if (gateway)
        text += " via " + gateway->toString();
    text += " dev " + std::to_string(interfaceIndex) + " metric " + std::to_string(metric) + " proto "
            + std::to_string(protocol) + " table " + std::to_string(table);
    return text;
}

}  // namespace marvu
