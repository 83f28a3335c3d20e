#include "services/referral_service.h"

#include "services/auth_service.h"
#include "services/service_exception.h"
#include "utils/json_type_error.h"

namespace marvu {
namespace {

// GET of `path`; a status other than 200 throws "<what> failed: <status>", a body that is no JSON
// object throws the reader's error.
QCoro::Task<Json> getObject(std::shared_ptr<AuthService> authService, QString path, QString what)
{
    const HttpResponse response = co_await authService->authenticatedGet(path);
    if (response.status != 200)
        throw ServiceException(QStringLiteral("%1 failed: %2").arg(what).arg(response.status));
    Json body = parseJson(response.body, what);
    if (!body.is_object())
        throw JsonTypeError((what + QStringLiteral(": expected an object")).toStdString());
    co_return body;
}

}  // namespace

ReferralService::ReferralService(std::shared_ptr<AuthService> authService) : m_authService(std::move(authService)) {}

QCoro::Task<ReferralStats> ReferralService::getStats()
{
    const Json body = co_await getObject(m_authService, QStringLiteral("/referrals/stats"), QStringLiteral("referral stats"));
    co_return ReferralStats::fromJson(body);
}

QCoro::Task<QList<ReferralEntry>> ReferralService::getHistory()
{
    const Json body =
        co_await getObject(m_authService, QStringLiteral("/referrals/history"), QStringLiteral("referral history"));
    QList<ReferralEntry> entries;
    const auto referrals = body.find("referrals");
    if (referrals == body.end() || referrals->is_null())
        co_return entries;
    if (!referrals->is_array())
        throw JsonTypeError("referral history.referrals: expected an array");
    for (const Json &item : *referrals)
        entries.append(ReferralEntry::fromJson(item));
    co_return entries;
}

QCoro::Task<PublicReferralConfig> ReferralService::getPublicConfig()
{
    const Json body =
        co_await getObject(m_authService, QStringLiteral("/referrals/config/public"), QStringLiteral("referral config"));
    co_return PublicReferralConfig::fromJson(body);
}

QCoro::Task<int> ReferralService::consumeNotifications()
{
    try {
        const Json body = co_await getObject(m_authService, QStringLiteral("/referrals/notifications"),
                                             QStringLiteral("referral notifications"));
        const auto notifications = body.find("notifications");
        if (notifications == body.end() || notifications->is_null())
            co_return 0;
        co_return notifications->is_array() ? int(notifications->size()) : 0;
    } catch (...) {
        co_return 0;
    }
}

}  // namespace marvu
