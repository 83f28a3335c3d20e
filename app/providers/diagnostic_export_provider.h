#pragma once

#include "services/diagnostic_export.h"
#include "state/provider.h"

#include <memory>

namespace marvu {

// The exported diagnostic file of the service-status page, over DiagnosticService.
extern const Provider<std::shared_ptr<DiagnosticExport>> diagnosticExportProvider;

}  // namespace marvu
