#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace marvu {

// The node outbound's cumulative byte counters since the proxy engine started.
struct XrayTraffic {
    qint64 downlink = 0;
    qint64 uplink = 0;

    bool operator==(const XrayTraffic &) const = default;
};

// The "vless-out" counters of a /debug/vars document. None for text that is not JSON, a "stats" or
// "stats.outbound" that is not an object, a "vless-out" that is not an object or has neither counter,
// and a counter that is not a non-negative integer. No "vless-out" at all reads as 0 and 0.
std::optional<XrayTraffic> parseXrayOutboundTraffic(QByteArrayView utf8);

}  // namespace marvu
