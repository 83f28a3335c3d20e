/*
 * Binds the three interfaces a support ticket draws on to their concrete classes, so callers
 * depend on the interfaces and an override can replace any of them.
 */
#include "providers/support_context_providers.h"

#include "providers/bundle_ticket_diagnostics.h"
#include "providers/engine_ticket_device_context.h"
#include "services/system_device_info_source.h"

namespace marvu {

// Receives the `Ref` itself and the standard environment, not values read here.
const Provider<std::shared_ptr<TicketDiagnostics>> ticketDiagnosticsProvider([](Ref ref) -> std::shared_ptr<TicketDiagnostics> {
    return std::make_shared<BundleTicketDiagnostics>(ref, DiagnosticService::Environment::standard());
});

// The explicit return type is needed to yield the interface pointer; the lambda would otherwise
// return a pointer to the concrete class.
const Provider<std::shared_ptr<TicketDeviceContext>> ticketDeviceContextProvider(
    [](Ref ref) -> std::shared_ptr<TicketDeviceContext> { return std::make_shared<EngineTicketDeviceContext>(ref); });

const Provider<std::shared_ptr<DeviceInfoSource>> ticketDeviceInfoProvider(
    [](Ref) -> std::shared_ptr<DeviceInfoSource> { return std::make_shared<SystemDeviceInfoSource>(); });

}  // namespace marvu
