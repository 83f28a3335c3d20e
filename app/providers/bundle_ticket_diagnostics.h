#pragma once

#include "services/diagnostic_export.h"
#include "services/diagnostic_service.h"
#include "services/ticket_diagnostics.h"
#include "state/ref.h"

namespace marvu {

// The user's diagnostics over DiagnosticService, for the ticket screens and the exported file: the
// bundle reads the previous run's log, the app mode and the connection state with its transitions
// when it is asked for, and a ticket's upload goes over the mirror list.
class BundleTicketDiagnostics final : public TicketDiagnostics, public DiagnosticExport {
public:
    BundleTicketDiagnostics(Ref ref, DiagnosticService::Environment environment);

    QCoro::Task<QString> buildUserBundle(std::optional<User> user) override;
    QCoro::Task<TicketMessage> uploadTicketBundle(QString ticketId, QString bundlePath, QString accessToken) override;
    QCoro::Task<QString> buildExportBundle(std::optional<User> user) override;

private:
    // A bundle the user asked for, under `trigger`, with the connection state as it is now.
    QString buildUserAttachedBundle(const QString &trigger, const std::optional<User> &user) const;

    Ref m_ref;
    LoggerService *m_log;
    DiagnosticService m_service;
};

}  // namespace marvu
