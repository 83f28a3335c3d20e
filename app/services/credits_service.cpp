/*
 * Calls the credits endpoints through the shared AuthService and turns the answers into models.
 * The two reads go through authenticatedJsonGet and a JsonReader, while redeeming posts directly
 * so that a refusal can carry the backend's own message. Nothing is kept between calls.
 */
#include "services/credits_service.h"

#include "services/auth_service.h"
#include "services/authenticated_json_get.h"
#include "utils/json_format_error.h"
#include "utils/json_reader.h"
#include "utils/service_exception.h"

namespace marvu {

CreditsService::CreditsService(std::shared_ptr<AuthService> authService) : m_authService(std::move(authService)) {}

QCoro::Task<CreditHistoryPage> CreditsService::getHistory()
{
    const QString what = QStringLiteral("credit history");
    const Json body = co_await authenticatedJsonGet(m_authService, QStringLiteral("/credits/history?page=1"), what);
    const JsonReader reader(body, what);
    CreditHistoryPage page;
    page.items = reader.listOf<CreditTxn>("transactions");
    // The fallback counts just this page: 3 items without a "total" give 3.
    page.total = reader.optionalInt("total").value_or(page.items.size());
    co_return page;
}

QCoro::Task<QList<RedemptionPackage>> CreditsService::getPackages()
{
    const QString what = QStringLiteral("credit packages");
    const Json body = co_await authenticatedJsonGet(m_authService, QStringLiteral("/credits/packages"), what);
    co_return JsonReader(body, what).listOf<RedemptionPackage>("packages");
}

QCoro::Task<Json> CreditsService::redeem(QString packageId)
{
    // The local copy keeps the client alive while the call is suspended, even if this service is
    // destroyed meanwhile.
    const std::shared_ptr<AuthService> authService = m_authService;
    Json body{{"packageId", jsonString(packageId)}};
    const HttpResponse response =
        co_await authService->authenticatedPost(QStringLiteral("/credits/redeem"), std::move(body));
    if (response.status != 200 && response.status != 201)
        throw ServiceException(refusalMessage(response.body, response.status));
    co_return parseJsonObject(response.body, QStringLiteral("redemption"));
}

QString CreditsService::refusalMessage(const QByteArray &body, int status)
{
    try {
        const Json answer = parseJson(body, QStringLiteral("redemption refusal"));
        if (answer.is_object()) {
            const auto message = answer.find("message");
            // A null message falls through to the status text, as do a missing one and a body that
            // is no object.
            if (message != answer.end() && !message->is_null())
                return message->is_string() ? toQString(*message) : QString::fromStdString(message->dump());
        }
    } catch (const JsonFormatError &) {
        // Not JSON: the status says it.
    }
    return QStringLiteral("redeem failed: %1").arg(status);
}

}  // namespace marvu
