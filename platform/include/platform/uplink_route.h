#pragma once

#include <QString>
#include <QtGlobal>

namespace marvu {

// The physical IPv4 default route, which names the network the machine is on.
struct UplinkRoute {
    quint64 interfaceLuid = 0;  // on Linux the interface index
    QString ipv4NextHop;        // dotted text; empty when the next hop is not IPv4
};

}  // namespace marvu
