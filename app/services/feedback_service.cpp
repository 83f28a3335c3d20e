/*
 * Sends ratings and feature requests through the authenticated calls of AuthService and reads the
 * user's own back. Each submission builds a JSON body with the app's version and platform and
 * throws unless the backend accepts it, whereas the reading calls turn a refused status into an
 * empty result. The coroutines copy the service pointer before they wait and use no member
 * variable afterwards.
 */
#include "services/feedback_service.h"

#include "models/feedback_rate_limit_exception.h"
#include "services/auth_service.h"
#include "utils/build_config.h"
#include "utils/debug_line.h"
#include "utils/json_reader.h"
#include "utils/json_type_error.h"

namespace marvu {
namespace {

bool accepted(int status)
{
    return status == 200 || status == 201;
}

}  // namespace

FeedbackService::FeedbackService(std::shared_ptr<AuthService> authService, SystemVersionReader readSystem)
    : m_authService(std::move(authService)), m_readSystem(std::move(readSystem))
{
}

Json FeedbackService::ratingBody(int stars, const QString &comment, const QString &userRole) const
{
    const BuildConfig &config = BuildConfig::current();
    QString osVersion;
    QString deviceModel;
    try {
        // Both texts are set only after the reader has returned, so when it throws they are both
        // empty and never a mix of read and unread facts.
        const SystemVersion system = m_readSystem();
        // A platform other than "windows" is named Linux here. With displayVersion "24.04",
        // osVersion becomes "Linux 24.04".
        const QString systemName = config.platform == u"windows" ? QStringLiteral("Windows") : QStringLiteral("Linux");
        osVersion = systemName + u' ' + system.displayVersion;
        deviceModel = system.productName;
    } catch (const std::exception &) {
        // Unreadable device information is sent as empty texts.
    }
    Json body = Json::object();
    body["rating"] = stars;
    // An empty comment is left out of the body, while the device texts below are sent even when
    // empty.
    if (!comment.isEmpty())
        body["comment"] = jsonString(comment);
    body["appVersionCode"] = config.versionCode;
    body["appVersionName"] = jsonString(config.versionName);
    body["platform"] = jsonString(config.platform);
    body["deviceModel"] = jsonString(deviceModel);
    body["osVersion"] = jsonString(osVersion);
    body["userRole"] = jsonString(userRole);
    return body;
}

Json FeedbackService::featureRequestBody(const QString &title, const QString &detail, const QString &userRole)
{
    const BuildConfig &config = BuildConfig::current();
    Json body = Json::object();
    body["title"] = jsonString(title);
    if (!detail.isEmpty())
        body["detail"] = jsonString(detail);
    body["appVersionCode"] = config.versionCode;
    body["appVersionName"] = jsonString(config.versionName);
    body["platform"] = jsonString(config.platform);
    body["userRole"] = jsonString(userRole);
    return body;
}

// Gets the refusal's text out of its "message" member, which may be a text or a list of texts. A
// text is returned as it is, a list is joined with line breaks, so "Too long" and "Try later"
// become two lines, and an empty list gives an empty text. Other types throw JsonTypeError, which
// submitFeatureRequest does not catch, so its caller sees that error in place of
// FeedbackRateLimitException.
QString FeedbackService::rateLimitMessage(const QByteArray &body)
{
    const Json object = parseJson(body, QStringLiteral("feature request refusal"));
    const JsonReader reader(object, QStringLiteral("feature request refusal"));
    const Json *message = reader.find("message");
    if (!message)
        return QStringLiteral("Too many requests");
    if (message->is_string())
        return toQString(*message);
    if (!message->is_array())
        throw JsonTypeError("feature request refusal.message: expected a list or text");
    QStringList lines;
    for (const Json &line : *message) {
        if (!line.is_string())
            throw JsonTypeError("feature request refusal.message: expected texts");
        lines.append(toQString(line));
    }
    return lines.join(u'\n');
}

QCoro::Task<void> FeedbackService::submitRating(int stars, QString comment, QString userRole)
{
    // The copy keeps AuthService alive while the request runs, even if this object is destroyed
    // meanwhile. The body is built before the wait, while m_readSystem can still be called.
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response =
        co_await authService->authenticatedPost(QStringLiteral("/feedback/rating"), ratingBody(stars, comment, userRole));
    if (!accepted(response.status))
        throw ServiceException(QStringLiteral("Failed to submit rating (%1)").arg(response.status));
}

QCoro::Task<std::optional<AppRating>> FeedbackService::myRating()
{
    const std::shared_ptr<AuthService> authService = m_authService;
    // The running build's version code goes into the query, so 42 is sent as versionCode=42.
    const HttpResponse response = co_await authService->authenticatedGet(
        QStringLiteral("/feedback/rating/mine?versionCode=%1").arg(BuildConfig::current().versionCode));
    if (response.status != 200)
        co_return std::nullopt;
    co_return AppRating::fromBody(response.body);
}

QCoro::Task<void> FeedbackService::submitFeatureRequest(QString title, QString detail, QString userRole)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response = co_await authService->authenticatedPost(
        QStringLiteral("/feedback/requests"), featureRequestBody(title, detail, userRole));
    if (accepted(response.status))
        co_return;
    // Status 400 is taken as the rate limit, and its message travels in an exception type of its
    // own; other refusals report just the status number.
    if (response.status == 400)
        throw FeedbackRateLimitException(rateLimitMessage(response.body));
    throw ServiceException(QStringLiteral("Failed to submit feature request (%1)").arg(response.status));
}

QCoro::Task<QList<FeatureRequest>> FeedbackService::myFeatureRequests()
{
    const std::shared_ptr<AuthService> authService = m_authService;
    // The handler below covers only reading the answer; an error from the request itself reaches
    // the caller.
    const HttpResponse response = co_await authService->authenticatedGet(QStringLiteral("/feedback/requests/mine"));
    if (response.status != 200)
        co_return {};
    try {
        const Json list = parseJson(response.body, QStringLiteral("feature requests"));
        // The throw is caught below, so an answer that is not a list ends as a debug line and an
        // empty result.
        if (!list.is_array())
            throw JsonTypeError("feature requests: expected a list");
        QList<FeatureRequest> requests;
        // The list is returned whole or not at all: if the third of three elements throws a
        // std::exception, the two already read are dropped as well.
        for (const Json &element : list)
            requests.append(FeatureRequest::fromJson(element));
        co_return requests;
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("[FeedbackService] myFeatureRequests parse error: ") + QString::fromUtf8(error.what()));
        co_return {};
    }
}

}  // namespace marvu
