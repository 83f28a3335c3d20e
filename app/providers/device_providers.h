#pragma once

#include "models/device.h"
#include "state/future_provider.h"
#include "state/provider.h"

#include <QList>

#include <memory>

namespace marvu {

class DeviceService;

// The devices API, alive as long as the root scope.
extern const Provider<std::shared_ptr<DeviceService>> deviceServiceProvider;
// The account's devices, loaded again whenever a view starts watching; the devices screen
// invalidates it after a change.
extern const FutureProvider<QList<Device>> devicesProvider;

}  // namespace marvu
