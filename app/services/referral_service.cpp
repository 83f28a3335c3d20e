/*
 * Fetches JSON through the shared authenticated helper and turns each body into a model or a
 * count. The three readers let a failed request or a malformed body reach the awaiting caller,
 * while consumeNotifications turns every exception into 0. Nothing is kept between calls.
 */
#include "services/referral_service.h"

#include "services/authenticated_json_get.h"
#include "utils/json_reader.h"

namespace marvu {

ReferralService::ReferralService(std::shared_ptr<AuthService> authService) : m_authService(std::move(authService)) {}

QCoro::Task<ReferralStats> ReferralService::getStats()
{
    const Json body =
        co_await authenticatedJsonGet(m_authService, QStringLiteral("/referrals/stats"), QStringLiteral("referral stats"));
    co_return ReferralStats::fromJson(body);
}

QCoro::Task<QList<ReferralEntry>> ReferralService::getHistory()
{
    // One label serves both the request and the reader, so that errors from either can name the
    // same thing.
    const QString what = QStringLiteral("referral history");
    const Json body = co_await authenticatedJsonGet(m_authService, QStringLiteral("/referrals/history"), what);
    co_return JsonReader(body, what).listOf<ReferralEntry>("referrals");
}

QCoro::Task<PublicReferralConfig> ReferralService::getPublicConfig()
{
    const Json body = co_await authenticatedJsonGet(m_authService, QStringLiteral("/referrals/config/public"),
                                                    QStringLiteral("referral config"));
    co_return PublicReferralConfig::fromJson(body);
}

QCoro::Task<int> ReferralService::consumeNotifications()
{
    // The co_await is inside the try because a failed request throws where the coroutine resumes.
    try {
        const Json body = co_await authenticatedJsonGet(m_authService, QStringLiteral("/referrals/notifications"),
                                                        QStringLiteral("referral notifications"));
        const auto notifications = body.find("notifications");
        if (notifications == body.end() || notifications->is_null())
            co_return 0;
        // The entries are not looked at: an array of three gives 3, an object with three members
        // gives 0.
        co_return notifications->is_array() ? int(notifications->size()) : 0;
    } catch (...) {
        co_return 0;
    }
}

}  // namespace marvu
