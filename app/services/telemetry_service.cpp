/*
 * Builds a disconnect report and posts it, dropping whatever goes wrong while sending. The
 * system's details and the reason become a JSON body, which is serialised once and sent by one
 * lambda, either through the mirrors with failover or straight to the primary base. The functions
 * share no state; what an attempt needs travels with it in captured copies and shared pointers.
 */
#include "services/telemetry_service.h"

#include "services/mirror_markers.h"
#include "services/qt_http_client.h"
#include "services/send_with_failover.h"
#include "utils/build_config.h"
#include "utils/canonical_json.h"

namespace marvu {
namespace {

// Used twice per report: as the time-out of the request itself and as the limit handed to the
// failover.
constexpr std::chrono::seconds AttemptTimeout(5);

}  // namespace

QCoro::Task<> TelemetryService::reportDisconnect(std::shared_ptr<MirrorService> mirrors, QString reason,
                                                 std::optional<QString> nodeId, std::optional<qint64> sessionMs)
{
    co_await post(eventBody(platformInfo(), reason, nodeId, sessionMs), std::move(mirrors));
}

PlatformInfo TelemetryService::platformInfo(const SystemVersionReader &read)
{
    const QString platform = BuildConfig::current().platform;
    try {
        const SystemVersion system = read();
        // Platform "linux" with display version "12" gives the os "linux-12".
        return {platform + u'-' + system.displayVersion, system.productName};
    } catch (const std::exception &) {
        // A system that cannot be read still gets its report sent, with the bare platform and no
        // dash.
        return {platform, QStringLiteral("unknown")};
    }
}

Json TelemetryService::eventBody(const PlatformInfo &platform, const QString &reason,
                                 const std::optional<QString> &nodeId, std::optional<qint64> sessionMs)
{
    Json body = Json::object();
    body["appVersionCode"] = BuildConfig::current().versionCode;
    body["os"] = jsonString(platform.os);
    body["deviceModel"] = jsonString(platform.deviceModel);
    body["event"] = "disconnect";
    // A key without a value is left out instead of being sent as null. A session of 0 ms is a
    // value and is sent.
    if (nodeId)
        body["serverId"] = jsonString(*nodeId);
    body["reason"] = jsonString(reason);
    if (sessionMs)
        body["sessionMs"] = *sessionMs;
    return body;
}

QCoro::Task<> TelemetryService::post(Json body, std::shared_ptr<MirrorService> mirrors)
{
    // A fresh client for this report; an attempt abandoned at its time-out keeps it until it ends.
    const std::shared_ptr<HttpClient> client = std::make_shared<QtHttpClient>();
    const QByteArray text = canonicalJson(body);
    // The captures are copies, so an attempt that outlasts this coroutine keeps its client and
    // text. Each call builds a new request because send takes it over.
    const SendToBase send = [client, text](QString base) {
        HttpRequest request;
        request.method = QByteArrayLiteral("POST");
        request.url = QUrl(base + QStringLiteral("/crash-reports"));
        request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
        request.body = text;
        request.timeout = AttemptTimeout;
        return client->send(std::move(request));
    };
    // Best effort by design: nobody waits for the answer and nothing is reported.
    try {
        // No mirror service and an empty mirror list are treated alike: both go to the primary
        // base.
        if (mirrors && !mirrors->mirrors().isEmpty()) {
            const MirrorMarkers markers = mirrorMarkers(mirrors);
            // Made outside the co_await: GCC 12 destroys a lambda written inside a co_await operand twice.
            QCoro::Task<HttpResponse> sending =
                sendWithFailover([mirrors] { return mirrors->getActiveBaseUrl(); }, int(mirrors->mirrors().size()),
                                 false, markers.markFailed, markers.onServerError, markers.markSucceeded,
                                 AttemptTimeout, send);
            co_await sending;
        } else {
            co_await send(primaryApiBase());
        }
    } catch (...) {
    }
}

}  // namespace marvu
