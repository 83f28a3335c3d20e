#include "providers/diagnostic_export_provider.h"

#include "providers/bundle_ticket_diagnostics.h"

namespace marvu {
namespace {

class BundleDiagnosticExport final : public DiagnosticExport {
public:
    BundleDiagnosticExport(Ref ref, DiagnosticService::Environment environment)
        : m_ref(std::move(ref)), m_log(environment.log), m_service(std::move(environment))
    {
    }

    QCoro::Task<QString> buildExportBundle(std::optional<User> user) override
    {
        co_return buildUserAttachedBundle(m_ref, m_service, m_log, QStringLiteral("user_export"), user);
    }

private:
    Ref m_ref;
    LoggerService *m_log;
    DiagnosticService m_service;
};

}  // namespace

const Provider<std::shared_ptr<DiagnosticExport>> diagnosticExportProvider(
    [](Ref ref) -> std::shared_ptr<DiagnosticExport> {
        return std::make_shared<BundleDiagnosticExport>(ref, DiagnosticService::Environment::standard());
    });

}  // namespace marvu
