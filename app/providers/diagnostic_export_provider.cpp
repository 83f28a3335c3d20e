/*
 * Provides BundleTicketDiagnostics through its export interface, giving it the standard
 * environment and the ref it reads from later.
 */
#include "providers/diagnostic_export_provider.h"

#include "providers/bundle_ticket_diagnostics.h"

namespace marvu {

const Provider<std::shared_ptr<DiagnosticExport>> diagnosticExportProvider(
    [](Ref ref) -> std::shared_ptr<DiagnosticExport> {
        return std::make_shared<BundleTicketDiagnostics>(ref, DiagnosticService::Environment::standard());
    });

}  // namespace marvu
