#include "services/qt_http_client.h"

#include "services/http_error.h"
#include "services/network_error_kind.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

#include <coroutine>

namespace marvu {
namespace {

// Set on the replies a closing client aborts, to tell that cancellation from the caller's own.
constexpr char ClosedByClient[] = "marvuClosedByClient";

// Resumes the awaiting coroutine on a later turn of the event loop once the reply has finished.
// Never resuming inside Qt's signal keeps an abort (from a time-out, a cancellation or a closing
// client) from running the caller's code in the middle of it, and lets the coroutine delete the
// reply and its manager without pulling them from under a signal being delivered.
class ReplyFinished {
public:
    explicit ReplyFinished(QNetworkReply *reply) : m_reply(reply) {}
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        const auto resumeLater = [awaiting] { QTimer::singleShot(0, [awaiting] { awaiting.resume(); }); };
        if (m_reply->isFinished())
            resumeLater();
        else
            QObject::connect(m_reply, &QNetworkReply::finished, m_reply, resumeLater, Qt::SingleShotConnection);
    }
    void await_resume() const {}

private:
    QNetworkReply *m_reply;
};

// Quotes a multipart name or file name the way browsers do, so no value can end the header field.
QByteArray dispositionValue(const QByteArray &value)
{
    QByteArray escaped = value;
    escaped.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + escaped + '"';
}

QHttpMultiPart *buildMultipart(const MultipartBody &body)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const MultipartPart &part : body.parts) {
        QHttpPart httpPart;
        QByteArray disposition = "form-data; name=" + dispositionValue(part.name);
        if (!part.fileName.isEmpty())
            disposition += "; filename=" + dispositionValue(part.fileName.toUtf8());
        httpPart.setRawHeader("Content-Disposition", disposition);
        if (!part.contentType.isEmpty())
            httpPart.setRawHeader("Content-Type", part.contentType);
        httpPart.setBody(part.data);
        multipart->append(httpPart);
    }
    return multipart;
}

QNetworkRequest buildRequest(const HttpRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return networkRequest;
}

QNetworkReply *startReply(QNetworkAccessManager &manager, const HttpRequest &request)
{
    const QNetworkRequest networkRequest = buildRequest(request);
    if (const auto *multipartBody = std::get_if<MultipartBody>(&request.body)) {
        QHttpMultiPart *multipart = buildMultipart(*multipartBody);
        QNetworkReply *reply = manager.sendCustomRequest(networkRequest, request.method, multipart);
        multipart->setParent(reply);
        return reply;
    }
    const QByteArray &data = std::get<QByteArray>(request.body);
    if (request.method == "GET" && data.isEmpty())
        return manager.get(networkRequest);
    if (request.method == "DELETE" && data.isEmpty())
        return manager.deleteResource(networkRequest);
    if (request.method == "POST")
        return manager.post(networkRequest, data);
    if (request.method == "PUT")
        return manager.put(networkRequest, data);
    return manager.sendCustomRequest(networkRequest, request.method, data);
}

QString describe(const HttpRequest &request)
{
    return QString::fromLatin1(request.method) + u' ' + request.url.toDisplayString(QUrl::RemoveUserInfo);
}

}  // namespace

QtHttpClient::QtHttpClient(std::optional<HttpProxy> proxy, std::chrono::milliseconds defaultTimeout)
    : m_manager(std::make_shared<QNetworkAccessManager>()), m_defaultTimeout(defaultTimeout)
{
    m_manager->setProxy(proxy ? QNetworkProxy(QNetworkProxy::HttpProxy, proxy->host, proxy->port)
                              : QNetworkProxy(QNetworkProxy::NoProxy));
}

QtHttpClient::~QtHttpClient()
{
    for (QNetworkReply *reply : m_manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
        reply->setProperty(ClosedByClient, true);
        reply->abort();
    }
}

QCoro::Task<HttpResponse> QtHttpClient::send(HttpRequest request)
{
    const QString description = describe(request);
    const QString scheme = request.url.scheme();
    if (scheme != u"http" && scheme != u"https")
        throw HttpError(HttpErrorKind::Other, description + QStringLiteral(": only http and https are supported"));
    if (request.cancellation && request.cancellation->isCancelled())
        throw HttpError(HttpErrorKind::Canceled, description + QStringLiteral(": canceled"));
    if (request.timeout.count() <= 0)
        request.timeout = m_defaultTimeout;

    // Nothing below touches `this` once the coroutine has suspended: the client may be gone by then.
    const std::shared_ptr<QNetworkAccessManager> manager = m_manager;
    const std::unique_ptr<QNetworkReply> reply(startReply(*manager, request));
    std::optional<HttpErrorKind> abortedFor;
    // Context of this attempt's connections; they end with the coroutine.
    const QObject attempt;
    const auto abortFor = [&](HttpErrorKind kind) {
        if (reply->isFinished())
            return;
        abortedFor = kind;
        reply->abort();
    };
    QTimer timer;
    if (request.timeout.count() > 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &attempt, [&] { abortFor(HttpErrorKind::Timeout); });
        timer.start(request.timeout);
    }
    if (request.cancellation) {
        QObject::connect(request.cancellation.get(), &HttpCancellation::cancelled, &attempt,
                         [&] { abortFor(HttpErrorKind::Canceled); });
    }

    co_await ReplyFinished(reply.get());

    if (reply->property(ClosedByClient).toBool())
        throw HttpError(HttpErrorKind::Canceled, description + QStringLiteral(": canceled, the client was closed"));
    if (abortedFor == HttpErrorKind::Timeout) {
        throw HttpError(HttpErrorKind::Timeout,
                        description + QStringLiteral(": no answer within %1 ms").arg(request.timeout.count()));
    }
    if (abortedFor == HttpErrorKind::Canceled)
        throw HttpError(HttpErrorKind::Canceled, description + QStringLiteral(": canceled"));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (const std::optional<HttpErrorKind> kind = networkErrorKind(reply->error(), status.isValid())) {
        throw HttpError(*kind, QStringLiteral("%1: %2 error: %3")
                                   .arg(description, httpErrorKindName(*kind), reply->errorString()));
    }
    co_return HttpResponse{status.toInt(), reply->rawHeaderPairs(), reply->readAll()};
}

}  // namespace marvu
