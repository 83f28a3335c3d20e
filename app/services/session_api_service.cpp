/*
 * Reports a session's start, connection and end to the backend through AuthService. The object
 * keeps no session state: start returns the id, and the caller passes it to confirmConnected and
 * end. Failures are caught inside each call, and only end repeats its request.
 */
#include "services/session_api_service.h"

#include "services/auth_service.h"
#include "services/logger_service.h"
#include "utils/build_config.h"
#include "utils/exception_text.h"
#include "utils/sleep_for.h"

#include <QUrl>

namespace marvu {
namespace {

const QString SessionTag = QStringLiteral("session");

// The id is percent-encoded so that it stays one path segment: "a/b" with the action "end" gives
// /sessions/a%2Fb/end.
QString sessionPath(const QString &sessionId, const char *action)
{
    return QStringLiteral("/sessions/") + QString::fromUtf8(QUrl::toPercentEncoding(sessionId)) + QLatin1Char('/')
        + QLatin1String(action);
}

// Bodies are built outside the coroutines: GCC 12 mishandles braced temporaries in a coroutine frame.
Json startBody(const Json &clientConfig, const QString &nodeId)
{
    return Json{
        {"nodeId", jsonString(nodeId)},
        {"usingIpv6", false},
        {"platform", jsonString(BuildConfig::current().platform)},
        {"clientConfig", clientConfig},
    };
}

// An unknown latency gives an empty object, while a measured 0 is still sent as a number.
Json confirmBody(std::optional<qint64> latencyMs)
{
    return latencyMs ? Json{{"latencyMs", *latencyMs}} : Json::object();
}

// Asked only after a non-2xx status. 404 is final, while 408, 429, 500 and also 302 allow another
// attempt.
bool retryable(int status)
{
    return status < 400 || status > 499 || status == 408 || status == 429;
}

}  // namespace

SessionApiService::SessionApiService(std::shared_ptr<AuthService> auth) : m_auth(std::move(auth)) {}

QCoro::Task<std::optional<QString>> SessionApiService::start(Json clientConfig, QString nodeId)
{
    // The coroutine holds its own reference, so the auth service outlives the await even if this
    // object is destroyed meanwhile. The other two calls do the same.
    const std::shared_ptr<AuthService> auth = m_auth;
    const Json body = startBody(clientConfig, nodeId);
    try {
        const HttpResponse response = co_await auth->authenticatedPost(QStringLiteral("/sessions/start"), body);
        // Only 201 counts as a created session; a 200 is logged as a failure too.
        if (response.status != 201) {
            LoggerService::instance().w(SessionTag, QStringLiteral("start failed: HTTP %1").arg(response.status));
            co_return std::nullopt;
        }
        const Json answer = parseJson(response.body, QStringLiteral("session start answer"));
        // An answer that is not an object takes the end iterator, so it leaves by the same check
        // as a missing or non-text id.
        const auto id = answer.is_object() ? answer.find("sessionId") : answer.end();
        if (id == answer.end() || !id->is_string())
            co_return std::nullopt;
        co_return toQString(*id);
    } catch (...) {
        LoggerService::instance().w(SessionTag, QStringLiteral("start error: ") + exceptionText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<void> SessionApiService::confirmConnected(QString sessionId, std::optional<qint64> latencyMs)
{
    const std::shared_ptr<AuthService> auth = m_auth;
    const Json body = confirmBody(latencyMs);
    try {
        co_await auth->authenticatedPatch(sessionPath(sessionId, "connected"), body);
    } catch (...) {
        // A failed confirmation ends here: it is logged and not repeated.
        LoggerService::instance().w(SessionTag, QStringLiteral("confirm error: ") + exceptionText(std::current_exception()));
    }
}

// Presence decides, not value: a bytesUp of 0 is sent as "0", and only an empty optional leaves
// its key out.
Json SessionApiService::endBody(const SessionEnd &report)
{
    Json body{{"outcome", jsonString(sessionOutcomeWireName(report.outcome))}};
    if (report.disconnectReason)
        body["disconnectReason"] = jsonString(disconnectReasonWireName(*report.disconnectReason));
    if (report.failureCode)
        body["failureCode"] = jsonString(failureCodeWireName(*report.failureCode));
    if (report.bytesUp)
        body["bytesUp"] = std::to_string(*report.bytesUp);
    if (report.bytesDown)
        body["bytesDown"] = std::to_string(*report.bytesDown);
    if (report.jitterMs)
        body["jitterMs"] = *report.jitterMs;
    if (report.lossPct)
        body["lossPct"] = *report.lossPct;
    // Not optional, so a report without probes still carries 0.
    body["probeCount"] = report.probeCount;
    if (report.peakDownBps)
        body["peakDownBps"] = *report.peakDownBps;
    if (report.peakUpBps)
        body["peakUpBps"] = *report.peakUpBps;
    return body;
}

QCoro::Task<void> SessionApiService::end(QString sessionId, SessionEnd report)
{
    const std::shared_ptr<AuthService> auth = m_auth;
    // Body and path are built once, so each attempt sends the same report.
    const Json body = endBody(report);
    const QString path = sessionPath(sessionId, "end");
    for (int attempt = 1; attempt <= endAttempts; ++attempt) {
        try {
            const HttpResponse response = co_await auth->authenticatedPatch(path, body);
            if (response.status >= 200 && response.status <= 299)
                co_return;
            LoggerService::instance().w(
                SessionTag, QStringLiteral("end failed: HTTP %1 (attempt %2)").arg(response.status).arg(attempt));
            if (!retryable(response.status))
                co_return;
        } catch (...) {
            LoggerService::instance().w(SessionTag, QStringLiteral("end error: %1 (attempt %2)")
                                                        .arg(exceptionText(std::current_exception()))
                                                        .arg(attempt));
        }
        // The wait grows with the attempt number, 400 ms and then 800 ms, and the last attempt has
        // none after it. It stands outside the handler because co_await is not allowed inside a
        // catch block.
        if (attempt < endAttempts)
            co_await sleepFor(endRetryStep * attempt);
    }
}

}  // namespace marvu
