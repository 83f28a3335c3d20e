#pragma once

#include "services/device_description.h"

namespace marvu {

// Reads this computer's description; asked afresh for every sign-in. Tests give fixed values.
class DeviceInfoSource {
public:
    virtual ~DeviceInfoSource() = default;
    virtual DeviceDescription describe() const = 0;
};

}  // namespace marvu
