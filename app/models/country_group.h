#pragma once

#include "models/server.h"

#include <QList>
#include <QString>

namespace marvu {

// The nodes of one country, for the server list and the world map.
struct CountryGroup {
    QString countryCode;  // upper-cased
    QString countryName;  // the country text of its first node
    QList<Server> servers;  // in list order
};

}  // namespace marvu
