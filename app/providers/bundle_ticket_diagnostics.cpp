/*
 * Builds the user's diagnostic bundles and uploads them to tickets. Both build methods go through
 * one helper and differ only in the trigger they pass; the helper collects the context and
 * DiagnosticService makes the bundle.
 */
#include "providers/bundle_ticket_diagnostics.h"

#include "models/app_mode_config.h"
#include "models/vpn_state.h"
#include "providers/app_mode_providers.h"
#include "providers/mirror_providers.h"
#include "providers/vpn_provider.h"
#include "services/logger_service.h"

namespace marvu {

// m_log is copied out of the environment before the environment is moved into m_service. Members
// are initialised in declaration order, so m_log must stay declared ahead of m_service.
BundleTicketDiagnostics::BundleTicketDiagnostics(Ref ref, DiagnosticService::Environment environment)
    : m_ref(std::move(ref)), m_log(environment.log), m_service(std::move(environment))
{
}

QCoro::Task<QString> BundleTicketDiagnostics::buildUserBundle(std::optional<User> user)
{
    // Nothing is awaited here, so the bundle is built on the caller's thread before the call
    // returns.
    co_return buildUserAttachedBundle(QStringLiteral("user_initiated"), user);
}

QCoro::Task<QString> BundleTicketDiagnostics::buildExportBundle(std::optional<User> user)
{
    co_return buildUserAttachedBundle(QStringLiteral("user_export"), user);
}

QCoro::Task<TicketMessage> BundleTicketDiagnostics::uploadTicketBundle(QString ticketId, QString bundlePath,
                                                                       QString accessToken)
{
    std::shared_ptr<MirrorService> mirrors = m_ref.read(mirrorServiceProvider);
    QCoro::Task<Json> uploading =
        m_service.uploadTicketBundle(std::move(ticketId), std::move(bundlePath), std::move(accessToken), std::move(mirrors));
    const Json message = co_await uploading;
    co_return TicketMessage::fromJson(message);
}

QString BundleTicketDiagnostics::buildUserAttachedBundle(const QString &trigger, const std::optional<User> &user) const
{
    // One copy of the state feeds both the history and the snapshot, so the two cannot disagree.
    const VpnState state = m_ref.read(vpnProvider);
    DiagnosticService::BundleOptions options;
    if (m_log)
        options.prevSessionLog = m_log->readPreviousSessionLog();
    options.appMode = appModeSummary(m_ref.read(appModeProvider));
    // Starts as an array so that a state without transitions still gives an empty list.
    Json history = Json::array();
    for (const VpnTransition &transition : state.transitions())
        history.push_back(transition.toJson());
    options.stateHistory = std::move(history);
    return m_service.buildBundle(BundleKind::userAttached, trigger, user, DiagnosticVpnSnapshot::of(state), options);
}

}  // namespace marvu
