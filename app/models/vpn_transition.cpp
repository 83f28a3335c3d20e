/*
 * Writes one status change as a JSON object.
 */
#include "models/vpn_transition.h"

#include "utils/iso_time.h"

namespace marvu {

Json VpnTransition::toJson() const
{
    // Milliseconds since the epoch carry no time zone, so 12:00 at UTC+2 is written as 10:00 UTC.
    const SysMicros instant{std::chrono::milliseconds(ts.toMSecsSinceEpoch())};
    Json json{
        {"ts", jsonString(IsoTime::utc(instant).toIsoString())},
        {"from", jsonString(vpnStatusName(from))},
        {"to", jsonString(vpnStatusName(to))},
    };
    if (reason)
        json["reason"] = jsonString(*reason);
    return json;
}

}  // namespace marvu
