#include "providers/support_context_providers.h"

#include "services/system_device_info_source.h"

namespace marvu {

const Provider<std::shared_ptr<TicketDiagnostics>> ticketDiagnosticsProvider([](Ref) -> std::shared_ptr<TicketDiagnostics> {
    return std::make_shared<UnavailableTicketDiagnostics>();
});

const Provider<std::shared_ptr<TicketDeviceContext>> ticketDeviceContextProvider(
    [](Ref) -> std::shared_ptr<TicketDeviceContext> { return std::make_shared<DisconnectedTicketDeviceContext>(); });

const Provider<std::shared_ptr<DeviceInfoSource>> ticketDeviceInfoProvider(
    [](Ref) -> std::shared_ptr<DeviceInfoSource> { return std::make_shared<SystemDeviceInfoSource>(); });

}  // namespace marvu
