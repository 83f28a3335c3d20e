/*
 * Walks a JSON text down through `stats`, `outbound` and `vless-out`, then reads the two counters
 * found there. A level of the wrong shape ends the parse with none, while an absent outbound
 * yields zeros, so callers can tell unusable text from no traffic yet.
 */
#include "services/xray_traffic.h"

#include "utils/json.h"

#include <limits>

namespace marvu {
namespace {

// Treats a JSON null like an absent key. The pointer refers into `object`, so the document must
// outlive it.
const Json *member(const Json &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// A missing counter is 0; anything but a non-negative integer is none.
std::optional<qint64> counter(const Json &outbound, const char *key)
{
    const Json *value = member(outbound, key);
    if (!value)
        return 0;
    // Tested before the signed case, because `is_number_integer` also holds for unsigned values.
    // 9223372036854775807 passes; one more would not fit in qint64 and gives none.
    if (value->is_number_unsigned())
        return value->get<quint64>() <= quint64(std::numeric_limits<qint64>::max()) ? std::optional(qint64(value->get<quint64>()))
                                                                                     : std::nullopt;
    if (value->is_number_integer() && value->get<qint64>() >= 0)
        return value->get<qint64>();
    return std::nullopt;
}

}  // namespace

std::optional<XrayTraffic> parseXrayOutboundTraffic(QByteArrayView utf8)
{
    // Without exceptions, a syntax error gives a discarded value, which is not an object.
    const Json document = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    const Json *stats = member(document, "stats");
    if (!stats || !stats->is_object())
        return std::nullopt;
    const Json *outbounds = member(*stats, "outbound");
    if (!outbounds || !outbounds->is_object())
        return std::nullopt;
    const Json *node = member(*outbounds, "vless-out");
    if (!node)
        return XrayTraffic{};
    // A null counter still counts as present: {"uplink": null} reads as 0 and 0, but {} gives
    // none.
    if (!node->is_object() || (!node->contains("uplink") && !node->contains("downlink")))
        return std::nullopt;
    const std::optional<qint64> downlink = counter(*node, "downlink");
    const std::optional<qint64> uplink = counter(*node, "uplink");
    if (!downlink || !uplink)
        return std::nullopt;
    return XrayTraffic{*downlink, *uplink};
}

}  // namespace marvu
