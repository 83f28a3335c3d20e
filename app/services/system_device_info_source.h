#pragma once

#include "services/device_info_source.h"

namespace marvu {

// The running system's description: on Windows the registry's product name and display version
// with the build of the running kernel; elsewhere the distribution's name and the kernel version.
class SystemDeviceInfoSource final : public DeviceInfoSource {
public:
    DeviceDescription describe() const override;
};

}  // namespace marvu
