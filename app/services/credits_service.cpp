#include "services/credits_service.h"

#include "services/auth_service.h"
#include "services/service_exception.h"
#include "utils/json_format_error.h"
#include "utils/json_type_error.h"

namespace marvu {
namespace {

Json readObject(const QByteArray &body, const QString &what)
{
    Json object = parseJson(body, what);
    if (!object.is_object())
        throw JsonTypeError((what + QStringLiteral(": expected an object")).toStdString());
    return object;
}

// The array member `key` of `object`, each element read by T::fromJson; absent or null is empty.
template <typename T>
QList<T> readList(const Json &object, const char *key, const QString &what)
{
    QList<T> items;
    const auto member = object.find(key);
    if (member == object.end() || member->is_null())
        return items;
    if (!member->is_array())
        throw JsonTypeError((what + QStringLiteral(".%1: expected an array").arg(QLatin1String(key))).toStdString());
    for (const Json &item : *member)
        items.append(T::fromJson(item));
    return items;
}

ServiceException refusal(const char *what, int status)
{
    return ServiceException(QStringLiteral("%1: %2").arg(QLatin1String(what)).arg(status));
}

}  // namespace

CreditsService::CreditsService(std::shared_ptr<AuthService> authService) : m_authService(std::move(authService)) {}

QCoro::Task<CreditHistoryPage> CreditsService::getHistory()
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response = co_await authService->authenticatedGet(QStringLiteral("/credits/history?page=1"));
    if (response.status != 200)
        throw refusal("credit history failed", response.status);
    const QString what = QStringLiteral("credit history");
    const Json body = readObject(response.body, what);
    CreditHistoryPage page;
    page.items = readList<CreditTxn>(body, "transactions", what);
    const auto total = body.find("total");
    if (total == body.end() || total->is_null())
        page.total = page.items.size();
    else if (total->is_number_integer())
        page.total = total->get<qint64>();
    else
        throw JsonTypeError("credit history.total: expected an integer");
    co_return page;
}

QCoro::Task<QList<RedemptionPackage>> CreditsService::getPackages()
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response = co_await authService->authenticatedGet(QStringLiteral("/credits/packages"));
    if (response.status != 200)
        throw refusal("credit packages failed", response.status);
    const QString what = QStringLiteral("credit packages");
    co_return readList<RedemptionPackage>(readObject(response.body, what), "packages", what);
}

QCoro::Task<Json> CreditsService::redeem(QString packageId)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    Json body{{"packageId", jsonString(packageId)}};
    const HttpResponse response =
        co_await authService->authenticatedPost(QStringLiteral("/credits/redeem"), std::move(body));
    if (response.status != 200 && response.status != 201)
        throw ServiceException(refusalMessage(response.body, response.status));
    co_return readObject(response.body, QStringLiteral("redemption"));
}

QString CreditsService::refusalMessage(const QByteArray &body, int status)
{
    try {
        const Json answer = parseJson(body, QStringLiteral("redemption refusal"));
        if (answer.is_object()) {
            const auto message = answer.find("message");
            if (message != answer.end() && !message->is_null())
                return message->is_string() ? toQString(*message) : QString::fromStdString(message->dump());
        }
    } catch (const JsonFormatError &) {
        // Not JSON: the status says it.
    }
    return QStringLiteral("redeem failed: %1").arg(status);
}

}  // namespace marvu
