#pragma once

#include "services/device_info_source.h"
#include "services/ticket_device_context.h"
#include "services/ticket_diagnostics.h"
#include "state/provider.h"

#include <memory>

namespace marvu {

// What the ticket screens take from outside the support area, each replaceable in one place: the
// diagnostic bundle and its upload, the connection engine's state, and this computer's description.
extern const Provider<std::shared_ptr<TicketDiagnostics>> ticketDiagnosticsProvider;
extern const Provider<std::shared_ptr<TicketDeviceContext>> ticketDeviceContextProvider;
extern const Provider<std::shared_ptr<DeviceInfoSource>> ticketDeviceInfoProvider;

}  // namespace marvu
