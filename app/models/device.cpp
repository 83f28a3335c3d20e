/*
 * Reads one device entry from JSON; only the id is required, and the other members fall back to a
 * default or stay unset.
 */
#include "models/device.h"

#include "utils/json_reader.h"

namespace marvu {

Device Device::fromJson(const Json &object)
{
    const JsonReader reader(object, QStringLiteral("device"));
    Device device;
    device.id = reader.requiredString("id");
    device.label = reader.stringOr("label", QStringLiteral("Unknown device"));
    device.model = reader.stringOr("model", QString());
    // Looked up untyped so that a null, a number or unreadable text counts as no time instead of
    // throwing.
    const Json *lastSeen = reader.find("lastSeenAt");
    const std::optional<IsoTime> parsed =
        lastSeen && lastSeen->is_string() ? IsoTime::parse(toQString(*lastSeen)) : std::nullopt;
    // With this fallback, a device without a readable time looks as if it was seen just now.
    device.lastSeenAt = parsed.value_or(IsoTime::now());
    device.lastSeenIpMasked = reader.optionalString("lastSeenIpMasked");
    device.isCurrentDevice = reader.boolOr("isCurrentDevice", false);
    device.platform = reader.optionalString("platform");
    device.appVersionCode = reader.optionalWholeNumber("appVersionCode");
    // Not kept, but a sender that puts something other than text there sends no device list.
    reader.optionalString("osVersion");
    reader.optionalString("isp");
    return device;
}

}  // namespace marvu
