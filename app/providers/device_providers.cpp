/*
 * Defines the devices service over the shared backend client and the provider that loads the list
 * through it, holding the service across the request.
 */
#include "providers/device_providers.h"

#include "providers/auth_service_provider.h"
#include "services/device_service.h"

namespace marvu {

const Provider<std::shared_ptr<DeviceService>> deviceServiceProvider([](Ref ref) {
    return std::make_shared<DeviceService>(ref.read(authServiceProvider));
});

const FutureProvider<QList<Device>> devicesProvider([](Ref ref) -> QCoro::Task<QList<Device>> {
    const std::shared_ptr<DeviceService> service = ref.read(deviceServiceProvider);
    co_return co_await service->list();
});

}  // namespace marvu
