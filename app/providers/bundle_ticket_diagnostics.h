#pragma once

#include "services/diagnostic_service.h"
#include "services/ticket_diagnostics.h"
#include "state/ref.h"

namespace marvu {

// A bundle the user asked for, under `trigger`: the previous run's log, the app mode and the
// connection state with its transitions (newest first) as they are now.
QString buildUserAttachedBundle(const Ref &ref, const DiagnosticService &service, const LoggerService *log,
                                const QString &trigger, const std::optional<User> &user);

// The ticket screens' diagnostics over DiagnosticService: the bundle reads the previous run's log,
// the app mode and the connection state with its transitions when it is asked for, and the upload
// goes over the mirror list.
class BundleTicketDiagnostics final : public TicketDiagnostics {
public:
    BundleTicketDiagnostics(Ref ref, DiagnosticService::Environment environment);

    QCoro::Task<QString> buildUserBundle(std::optional<User> user) override;
    QCoro::Task<TicketMessage> uploadTicketBundle(QString ticketId, QString bundlePath, QString accessToken) override;

private:
    Ref m_ref;
    LoggerService *m_log;
    DiagnosticService m_service;
};

}  // namespace marvu
