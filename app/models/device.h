#pragma once

#include "utils/iso_time.h"
#include "utils/json.h"

#include <QString>

#include <optional>

namespace marvu {

// One device signed in to the account, as the backend lists it (GET /devices, and the "devices" of
// a device-limit answer).
struct Device {
    QString id;
    QString label;  // "Unknown device" when the backend sends none
    QString model;
    IsoTime lastSeenAt;  // the time of reading when the backend sends none that can be read
    std::optional<QString> lastSeenIpMasked;
    bool isCurrentDevice = false;
    std::optional<QString> platform;
    std::optional<qint64> appVersionCode;

    // Throws JsonTypeError when "id" is not text or another member has a type it cannot have
    // ("osVersion" and "isp" are checked but not kept).
    static Device fromJson(const Json &object);

    bool isWeb() const { return platform == QLatin1String("web"); }

    bool operator==(const Device &) const = default;
};

}  // namespace marvu
