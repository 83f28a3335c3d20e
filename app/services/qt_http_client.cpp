#include "services/qt_http_client.h"

#include "services/http_error.h"
#include "services/multipart_encoding.h"
#include "services/network_error_kind.h"
#include "services/one_shot_body.h"
#include "services/reply_finished.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QThreadPool>
#include <QTimer>

namespace marvu {
namespace {

// Set on the replies a closing client aborts, to tell that cancellation from the caller's own.
constexpr char ClosedByClient[] = "marvuClosedByClient";

bool isIdempotentMethod(const QByteArray &method)
{
    static const QList<QByteArray> idempotent = {"GET", "HEAD", "PUT", "DELETE", "OPTIONS", "TRACE"};
    return idempotent.contains(method);
}

QNetworkRequest buildRequest(const HttpRequest &request)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // A redirect could carry the bearer token to another host; the caller gets the 3xx instead.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return networkRequest;
}

QByteArray bodyBytes(const HttpRequest &request, QNetworkRequest &networkRequest)
{
    if (const auto *multipartBody = std::get_if<MultipartBody>(&request.body)) {
        EncodedMultipart encoded = encodeMultipart(*multipartBody);
        networkRequest.setRawHeader("Content-Type", encoded.contentType);
        return std::move(encoded.bytes);
    }
    return std::get<QByteArray>(request.body);
}

QNetworkReply *startReply(QNetworkAccessManager &manager, const HttpRequest &request)
{
    QNetworkRequest networkRequest = buildRequest(request);
    const QByteArray data = bodyBytes(request, networkRequest);
    if (!isIdempotentMethod(request.method)) {
        // Streamed from a body that refuses to be read again, over HTTP/1.1, so Qt cannot repeat it.
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
        networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        auto *body = new OneShotBody(data);
        QNetworkReply *reply = manager.sendCustomRequest(networkRequest, request.method, body);
        body->setParent(reply);
        body->watch(reply);
        return reply;
    }
    if (request.method == "GET" && data.isEmpty())
        return manager.get(networkRequest);
    if (request.method == "DELETE" && data.isEmpty())
        return manager.deleteResource(networkRequest);
    if (request.method == "PUT")
        return manager.put(networkRequest, data);
    return manager.sendCustomRequest(networkRequest, request.method, data);
}

// The address as error texts show it: scheme, host, port and path; never the query, which may
// carry personal data.
QString safeAddress(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toDisplayString();
}

QString describe(const HttpRequest &request)
{
    return QString::fromLatin1(request.method) + u' ' + safeAddress(request.url);
}

// Qt's own error texts may quote the whole address.
QString withoutQuery(QString text, const QUrl &url)
{
    const QString safe = safeAddress(url);
    for (const QString &full : {url.toString(), url.toDisplayString(), QString::fromUtf8(url.toEncoded())})
        text.replace(full, safe);
    return text;
}

}  // namespace

QtHttpClient::QtHttpClient(std::optional<HttpProxy> proxy, std::chrono::milliseconds defaultTimeout,
                           qint64 maxAnswerBytes)
    : m_manager(std::make_shared<QNetworkAccessManager>()),
      m_defaultTimeout(defaultTimeout),
      m_maxAnswerBytes(maxAnswerBytes)
{
    m_manager->setProxy(proxy ? QNetworkProxy(QNetworkProxy::HttpProxy, proxy->host, proxy->port)
                              : QNetworkProxy(QNetworkProxy::NoProxy));
}

void QtHttpClient::prepareTlsInBackground()
{
    // The default configuration is made once per process, with the backend it needs.
    QThreadPool::globalInstance()->start([] { (void)QSslConfiguration::defaultConfiguration(); });
}

QtHttpClient::~QtHttpClient()
{
    // Also the replies of the writes' own managers, which are children of this one.
    for (QNetworkReply *reply : m_manager->findChildren<QNetworkReply *>()) {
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
    const qint64 maxAnswerBytes = m_maxAnswerBytes;
    // A write never shares a connection: one kept open from an earlier request may have been closed
    // by the server meanwhile, and the write, sent once, would fail without having reached it.
    std::unique_ptr<QNetworkAccessManager> ownConnection;
    if (!isIdempotentMethod(request.method)) {
        ownConnection = std::make_unique<QNetworkAccessManager>(manager.get());
        ownConnection->setProxy(manager->proxy());
    }
    const std::unique_ptr<QNetworkReply> reply(startReply(ownConnection ? *ownConnection : *manager, request));
    std::optional<HttpErrorKind> abortedFor;
    bool requestSent = false;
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
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &attempt, [&] { requestSent = true; });
    const auto limitAnswerSize = [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->bytesAvailable() > maxAnswerBytes || (length.isValid() && length.toLongLong() > maxAnswerBytes))
            abortFor(HttpErrorKind::TooLarge);
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &attempt, limitAnswerSize);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &attempt, limitAnswerSize);

    co_await ReplyFinished(reply.get());

    if (reply->property(ClosedByClient).toBool())
        throw HttpError(HttpErrorKind::Canceled, description + QStringLiteral(": canceled, the client was closed"));
    if (abortedFor == HttpErrorKind::Timeout) {
        throw HttpError(HttpErrorKind::Timeout,
                        description + QStringLiteral(": no answer within %1 ms").arg(request.timeout.count()));
    }
    if (abortedFor == HttpErrorKind::Canceled)
        throw HttpError(HttpErrorKind::Canceled, description + QStringLiteral(": canceled"));
    if (abortedFor == HttpErrorKind::TooLarge) {
        throw HttpError(HttpErrorKind::TooLarge,
                        description + QStringLiteral(": the answer is larger than %1 bytes").arg(maxAnswerBytes));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (const std::optional<HttpErrorKind> kind = networkErrorKind(reply->error(), status.isValid(), requestSent)) {
        throw HttpError(*kind, QStringLiteral("%1: %2 error: %3")
                                   .arg(description, httpErrorKindName(*kind),
                                        withoutQuery(reply->errorString(), request.url)));
    }
    co_return HttpResponse{status.toInt(), reply->rawHeaderPairs(), reply->readAll()};
}

}  // namespace marvu
