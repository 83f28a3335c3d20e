/*
 * Streams the answer to a GET into a file from within a coroutine. While download waits for the
 * reply, signal handlers do the work: the first acceptable status opens the file, arriving data is
 * drained into it, and cancellation or a failure aborts the reply. They leave their outcome in
 * local variables, which the code after the wait turns into a status or a single HttpError.
 */
#include "services/package_download_client.h"

#include "services/http_error.h"
#include "services/network_error_kind.h"
#include "services/no_follow_file.h"
#include "services/reply_finished.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace marvu {
namespace {

// Qt would otherwise keep every byte that the file has not taken yet.
constexpr qint64 readBufferBytes = 1024 * 1024;

// Leaves out user info, query and fragment, so this part of an error text carries no credentials
// or tokens from them.
QString describe(const QUrl &url)
{
    return QStringLiteral("GET ") +
           url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toDisplayString();
}

// The answer's length as its header gives it; none without one or for a compressed answer. Qt's own
// total is no guide: it reports the bytes received as the total once an answer without one ends.
std::optional<qint64> answerLength(const QNetworkReply &reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return std::nullopt;
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    // A length of 0 counts as unknown too, so a reported total is always positive.
    if (!length.isValid() || length.toLongLong() <= 0)
        return std::nullopt;
    return length.toLongLong();
}

}  // namespace

PackageDownloadClient::PackageDownloadClient() : m_manager(std::make_shared<QNetworkAccessManager>())
{
    // Connects directly, even when the application has a default proxy.
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

PackageDownloadClient::~PackageDownloadClient()
{
    // Replies are children of the manager, so this finds the downloads still running. Each of them
    // holds its own share of the manager, which therefore lasts until they end.
    for (QNetworkReply *reply : m_manager->findChildren<QNetworkReply *>())
        reply->abort();
}

QCoro::Task<int> PackageDownloadClient::download(QUrl url, QString file, qint64 rangeFrom,
                                                 std::shared_ptr<HttpCancellation> cancellation,
                                                 ProgressCallback onProgress)
{
    const QString description = describe(url);
    // Qt would read a file: or qrc: address from this computer.
    if (url.scheme() != u"http" && url.scheme() != u"https")
        throw HttpError(HttpErrorKind::Other, description + QStringLiteral(": only http and https are supported"));
    // The handler connected below hears only later signals, so an earlier cancellation has to be
    // caught here.
    if (cancellation && cancellation->isCancelled())
        throw HttpError(HttpErrorKind::Canceled, description + QStringLiteral(": canceled"));

    QNetworkRequest request(url);
    // Setting this header by hand also turns off Qt's automatic decompression.
    request.setRawHeader("Accept-Encoding", "identity");
    // With rangeFrom 1000 this sends "bytes=1000-", which skips the first 1000 bytes.
    if (rangeFrom > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(rangeFrom) + '-');
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The package is checked by its digest; a redirect may move hosts but never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    // Keeps the manager alive if the client is destroyed during the download. It is declared
    // before the reply so that it goes after it; the other way round the manager would delete its
    // child reply first, and the unique_ptr would delete it again.
    const std::shared_ptr<QNetworkAccessManager> manager = m_manager;
    const std::unique_ptr<QNetworkReply> reply(manager->get(request));
    reply->setReadBufferSize(readBufferBytes);
    std::unique_ptr<QFile> output;
    std::optional<QString> failure;
    bool cancelled = false;
    int status = 0;
    // Context object of the connections below. Being declared after the reply and the result
    // variables, it is destroyed before them and disconnects the handlers in time.
    const QObject attempt;
    // The first failure wins, and it is stored before abort, which makes the reply report a mere
    // cancellation.
    const auto failWith = [&](const QString &text) {
        if (!failure)
            failure = text;
        reply->abort();
    };
    // Does nothing until an accepted status has opened the file, so the body of a redirect or a
    // refusal is not written.
    const auto drain = [&] {
        if (!output)
            return;
        while (reply->bytesAvailable() > 0) {
            const QByteArray bytes = reply->read(readBufferBytes);
            if (output->write(bytes) != bytes.size()) {
                failWith(QStringLiteral("write ") + file + QStringLiteral(": ") + output->errorString());
                return;
            }
        }
    };
    if (cancellation) {
        QObject::connect(cancellation.get(), &HttpCancellation::cancelled, &attempt, [&] {
            // A cancellation after the end does not turn a finished transfer into a cancelled one.
            if (reply->isFinished())
                return;
            cancelled = true;
            reply->abort();
        });
    }
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &attempt, [&] {
        // The signal can come several times, for example once per redirect. Opening the file again
        // would truncate what has been written.
        if (output || failure)
            return;
        status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400)
            return;  // a redirect being followed
        if (status < 200 || status >= 300) {
            failWith(QStringLiteral("status %1").arg(status));
            return;
        }
        try {
            // Only 206 means that the range was honoured. A server that ignores it answers 200
            // with the whole package, and appending that would repeat the beginning.
            output = openNoFollowForWriting(file, status == 206 ? NoFollowWrite::append : NoFollowWrite::truncate);
        } catch (const std::exception &error) {
            // An exception must not pass through Qt's signal delivery, so it becomes a failure
            // here.
            failWith(QString::fromUtf8(error.what()));
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &attempt, drain);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &attempt, [&](qint64 received, qint64) {
        // The count covers this answer only: after resuming at 1000 it starts near 0, and the
        // total is the length of the remainder.
        if (onProgress && output)
            onProgress(received, answerLength(*reply));
    });

    co_await ReplyFinished(reply.get());

    // Noted now because the reset below clears the pointer.
    const bool answered = output != nullptr;
    // Takes the bytes still buffered when the reply ended. This can fail as well, so the failure
    // is looked at only afterwards.
    if (!failure && !cancelled && reply->error() == QNetworkReply::NoError)
        drain();
    // QFile buffers its writes, so a full disk may show only at this flush.
    if (output && !output->flush() && !failure)
        failure = QStringLiteral("write ") + file + QStringLiteral(": ") + output->errorString();
    output.reset();
    // Own flags come before the reply's error, since abort leaves the same Qt error for a
    // cancellation and for a failed write.
    if (cancelled)
        throw HttpError(HttpErrorKind::Canceled, description + QStringLiteral(": canceled"));
    if (failure)
        throw HttpError(HttpErrorKind::Other, description + QStringLiteral(": ") + *failure);
    const QVariant finalStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // With requestSent fixed to true, a Socket failure is reported as Interrupted, even a refused
    // connection.
    if (const std::optional<HttpErrorKind> kind = networkErrorKind(reply->error(), finalStatus.isValid(), true)) {
        throw HttpError(*kind, QStringLiteral("%1: %2 error: %3")
                                   .arg(description, httpErrorKindName(*kind), reply->errorString()));
    }
    // Reached when the reply ended without an error but no file was opened, as after a 304.
    if (!answered)
        throw HttpError(HttpErrorKind::Protocol, description + QStringLiteral(": no answer"));
    co_return finalStatus.toInt();
}

}  // namespace marvu
