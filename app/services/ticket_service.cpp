/*
 * Carries out the ticket operations against the backend and turns its answers into models. Most go
 * through AuthService's authenticated calls; the image upload takes a token and sends a multipart
 * form with its own client. An unexpected status means different things: listing and polling
 * answer empty, recalling answers false, marking read ignores it, and the others throw. Each
 * coroutine copies the members it needs into locals before its first co_await, so a call under way
 * does not rely on the service's members still being there.
 */
#include "services/ticket_service.h"

#include "models/active_ticket_exception.h"
#include "services/auth_service.h"
#include "utils/build_config.h"
#include "utils/clock.h"
#include "utils/debug_line.h"
#include "utils/json_reader.h"
#include "utils/json_type_error.h"
#include "utils/path_segment.h"
#include "utils/service_exception.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace marvu {
namespace {

// One image ready for the form: its type without the "image/" prefix, such as "png", and its whole
// content.
struct PickedImage {
    QByteArray subtype;
    QByteArray bytes;
};

// Sizes first, so that a file too large fails the upload before any file is read.
QList<PickedImage> readImages(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // True for neither a missing file nor a folder. The message carries the file name alone,
        // not the path.
        if (!info.isFile())
            throw ServiceException(QStringLiteral("Cannot read image %1").arg(info.fileName()));
        // A file of exactly maxImageBytes still passes.
        if (info.size() > TicketService::maxImageBytes)
            throw ServiceException(QStringLiteral("image_too_large"));
    }
    const QMimeDatabase mimeTypes;
    QList<PickedImage> images;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ServiceException(QStringLiteral("Cannot read image %1").arg(QFileInfo(path).fileName()));
        // The file may have grown since the size check. Reading at most one byte over the limit is
        // enough to prove it too large without loading the rest.
        QByteArray bytes = file.read(TicketService::maxImageBytes + 1);
        if (bytes.size() > TicketService::maxImageBytes)
            throw ServiceException(QStringLiteral("image_too_large"));
        // The type comes from the content, not the name, so a text file renamed to "photo.png" is
        // refused below.
        const QString type = mimeTypes.mimeTypeForData(bytes).name();
        if (!type.startsWith(u"image/"))
            throw ServiceException(QStringLiteral("Not an image: %1").arg(QFileInfo(path).fileName()));
        // Six characters are the length of "image/", so "image/jpeg" leaves "jpeg".
        images.append({type.mid(6).toLower().toLatin1(), std::move(bytes)});
    }
    return images;
}

QString messageOfRefusal(const QByteArray &body)
{
    const Json object = parseJson(body, QStringLiteral("ticket creation answer"));
    const JsonReader reader(object, QStringLiteral("ticket creation answer"));
    const Json *message = reader.find("message");
    if (!message)
        return QStringLiteral("Failed to create ticket");
    // A message that is not a string, such as a list of complaints, is shown as its JSON text, so
    // the user still gets the backend's reason.
    return message->is_string() ? toQString(*message) : QString::fromStdString(message->dump());
}

ActiveTicketException activeTicketOf(const QByteArray &body)
{
    const Json object = parseJson(body, QStringLiteral("active ticket answer"));
    const JsonReader answer(object, QStringLiteral("active ticket answer"));
    const Json *ticket = answer.find("ticket");
    // Without the ticket there is no id or number to report, so the answer counts as malformed.
    if (!ticket)
        throw JsonTypeError("active ticket answer.ticket: missing");
    const JsonReader active(*ticket, QStringLiteral("active ticket"));
    return ActiveTicketException(active.requiredString("id"), active.requiredInt("ticketNumber"));
}

}  // namespace

// The factory is only stored here; each image upload calls it for a client of its own.
TicketService::TicketService(std::shared_ptr<AuthService> authService, HttpClientFactory uploadClientFactory)
    : m_authService(std::move(authService)), m_uploadClientFactory(std::move(uploadClientFactory))
{
}

QString TicketService::ticketPath(const QString &ticketId)
{
    // The id becomes part of a URL path, so it goes through pathSegment instead of being joined as
    // it is.
    return QStringLiteral("/tickets/") + pathSegment(ticketId, "ticket id");
}

QString TicketService::sinceText(const IsoTime &since)
{
    // The same instant is written in UTC: 12:00 at +02:00 becomes 10:00. This keeps the "+" of an
    // offset, which a query string can turn into a space, out of the poll URL.
    return IsoTime::utc(since.instant()).toIsoString();
}

QCoro::Task<QList<Ticket>> TicketService::fetchTickets(int limit)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    // Only the first page is asked for, so `limit` bounds how many tickets are requested in all.
    const HttpResponse response =
        co_await authService->authenticatedGet(QStringLiteral("/tickets?page=1&limit=%1").arg(limit));
    // To the caller a failed request looks like a user without tickets; the debug line is the only
    // difference.
    if (response.status != 200) {
        debugLine(QStringLiteral("[TicketService] fetchTickets: %1").arg(response.status));
        co_return {};
    }
    const Json body = parseJson(response.body, QStringLiteral("ticket list"));
    const JsonReader reader(body, QStringLiteral("ticket list"));
    QList<Ticket> tickets;
    for (const Json &ticket : reader.requiredArray("tickets"))
        tickets.append(Ticket::fromJson(ticket));
    co_return tickets;
}

QCoro::Task<Ticket> TicketService::fetchTicket(QString ticketId)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response = co_await authService->authenticatedGet(ticketPath(ticketId));
    if (response.status != 200)
        throw ServiceException(QStringLiteral("Failed to load ticket"));
    co_return Ticket::fromJson(parseJson(response.body, QStringLiteral("ticket")));
}

QCoro::Task<Ticket> TicketService::createTicket(CreateTicketRequest request)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response = co_await authService->authenticatedPost(QStringLiteral("/tickets"), request.toJson());
    if (response.status == 201)
        co_return Ticket::fromJson(parseJson(response.body, QStringLiteral("created ticket")));
    // A conflict gets its own exception type, so the caller can lead the user to the ticket named
    // in it instead of showing a plain failure.
    if (response.status == 409)
        throw activeTicketOf(response.body);
    throw ServiceException(messageOfRefusal(response.body));
}

QCoro::Task<TicketMessage> TicketService::sendMessage(QString ticketId, QString content,
                                                      std::optional<QString> replyToId)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    Json body{{"content", jsonString(content)}};
    // The key is present only for a reply; an ordinary message carries the content alone.
    if (replyToId)
        body["replyToId"] = jsonString(*replyToId);
    const HttpResponse response =
        co_await authService->authenticatedPost(ticketPath(ticketId) + QStringLiteral("/messages"), std::move(body));
    if (response.status != 201)
        throw ServiceException(QStringLiteral("Failed to send message (%1)").arg(response.status));
    co_return TicketMessage::fromJson(parseJson(response.body, QStringLiteral("sent message")));
}

QCoro::Task<TicketMessage> TicketService::sendImages(QString ticketId, QString content, QStringList imagePaths)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpClientFactory makeClient = m_uploadClientFactory;
    const QString path = ticketPath(ticketId) + QStringLiteral("/messages/images");
    // The token comes before the images, so no file is read when it cannot be had.
    const QString token = co_await authService->getAccessToken();
    const QList<PickedImage> images = readImages(imagePaths);

    MultipartBody form;
    // An empty text adds no part at all, so images can go without a message.
    if (!content.isEmpty())
        form.parts.append(MultipartPart::field("content", content.toUtf8()));
    for (const PickedImage &image : images) {
        // The uploaded name is made from the clock, which keeps the user's own file names out of
        // the request.
        const qint64 millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::current().now().time_since_epoch()).count();
        // Only the file name uses the short form: a "jpeg" at 1700000000000 ms is named
        // "1700000000000.jpg" while its type stays "image/jpeg".
        const QByteArray extension = image.subtype == "jpeg" ? QByteArrayLiteral("jpg") : image.subtype;
        form.parts.append(MultipartPart::file("images", QString::number(millis) + u'.' + QString::fromLatin1(extension),
                                              "image/" + image.subtype, image.bytes));
    }

    HttpRequest request;
    request.method = "POST";
    // This request bypasses the authenticated calls, so the base URL and the Authorization header
    // are set by hand.
    request.url = QUrl(BuildConfig::current().defaultBaseUrl + path);
    request.headers = {{"Authorization", "Bearer " + token.toUtf8()}};
    request.body = std::move(form);
    request.timeout = imageUploadTimeout;
    // The client must live until the answer has arrived; as a local of the coroutine it is kept
    // across the co_await.
    const std::unique_ptr<HttpClient> client = makeClient();
    const HttpResponse response = co_await client->send(std::move(request));
    if (response.status != 201) {
        // The backend's answer goes to the debug line only; the exception carries just the status.
        debugLine(QStringLiteral("[TicketService] sendImages %1: %2")
                      .arg(response.status)
                      .arg(QString::fromUtf8(response.body)));
        throw ServiceException(QStringLiteral("Failed to send images (%1)").arg(response.status));
    }
    co_return TicketMessage::fromJson(parseJson(response.body, QStringLiteral("image message")));
}

QCoro::Task<QList<TicketMessage>> TicketService::pollMessages(QString ticketId, IsoTime since)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response = co_await authService->authenticatedGet(
        ticketPath(ticketId) + QStringLiteral("/messages/poll?since=") + sinceText(since));
    // A failed poll reads as no new messages, without a debug line. The caller can ask again with
    // the same `since` and miss nothing.
    if (response.status != 200)
        co_return {};
    const Json body = parseJson(response.body, QStringLiteral("polled messages"));
    // The answer is a bare array, unlike the ticket list with its "tickets" key. Without this
    // check the loop would walk over the values of an object, such as an error answer.
    if (!body.is_array())
        throw JsonTypeError("polled messages: expected an array");
    QList<TicketMessage> messages;
    for (const Json &message : body)
        messages.append(TicketMessage::fromJson(message));
    co_return messages;
}

QCoro::Task<bool> TicketService::recallMessage(QString ticketId, QString messageId)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const QString path =
        ticketPath(ticketId) + QStringLiteral("/messages/") + pathSegment(messageId, "message id") + QStringLiteral("/recall");
    const HttpResponse response = co_await authService->authenticatedPost(path, Json::object());
    // Another status answers false, but an exception from the request itself still reaches the
    // caller.
    co_return response.status == 200 || response.status == 201;
}

QCoro::Task<Ticket> TicketService::closeTicket(QString ticketId)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    const HttpResponse response =
        co_await authService->authenticatedPatch(ticketPath(ticketId) + QStringLiteral("/close"), Json::object());
    // Either status counts as closed, and both are expected to carry the updated ticket.
    if (response.status != 200 && response.status != 201) {
        debugLine(QStringLiteral("[TicketService] closeTicket %1: %2")
                      .arg(response.status)
                      .arg(QString::fromUtf8(response.body)));
        throw ServiceException(QStringLiteral("Failed to close ticket (%1)").arg(response.status));
    }
    co_return Ticket::fromJson(parseJson(response.body, QStringLiteral("closed ticket")));
}

QCoro::Task<void> TicketService::markRead(QString ticketId)
{
    const std::shared_ptr<AuthService> authService = m_authService;
    try {
        // The path is built inside the try as well, so an error over the id is dropped like one
        // from the request.
        co_await authService->authenticatedPost(ticketPath(ticketId) + QStringLiteral("/read"), Json::object());
    } catch (...) {
        // Reporting a ticket read is best effort: the unread mark clears on the next read.
    }
}

}  // namespace marvu
