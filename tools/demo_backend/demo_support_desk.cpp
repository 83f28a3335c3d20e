/*
 * Keeps support tickets in memory and answers requests about them. handlePublic() serves the FAQ
 * and stored images without an account, while handle() takes the account's id and routes by method
 * and path to the list, a new ticket or an action on one ticket. m_tickets holds the tickets by
 * id, m_order their ids with the newest first, and the counter m_nextId numbers tickets, messages
 * and images alike. Text and image messages go through addMessage(), which has replyLater() add a
 * support answer by timer; clients find it through poll() and unreadReplies().
 */
#include "tools/demo_backend/demo_support_desk.h"

#include "tools/demo_backend/demo_reply.h"

#include <QBuffer>
#include <QImage>
#include <QMimeDatabase>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace marvu::demo {
namespace {

using fake::FakeReply;

constexpr std::chrono::microseconds recallWindow = std::chrono::seconds(120);

// Also the answer for another account's ticket, an unknown message or image and an unknown path
// below /tickets, so a caller cannot tell these cases apart.
FakeReply notFound()
{
    return messageReply(404, "No such ticket");
}

QString nowText()
{
    return IsoTime::now().toIsoString();
}

// A small picture in the brand colour, as a user's screenshot stands in a ticket.
QByteArray samplePicture()
{
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(0x15, 0x65, 0xC0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw std::runtime_error("encoding the sample ticket picture failed");
    return png;
}

}  // namespace

// The origin is put straight before apiPrefix() in image addresses, so it must not end in a slash.
DemoSupportDesk::DemoSupportDesk(QString origin, QObject *parent)
    : QObject(parent), m_origin(std::move(origin))
{
}

// Stores a ticket without messages and returns a reference to the stored copy for the caller to
// complete. Use that reference before adding the next ticket, as an insert into the container may
// move its elements.
DemoSupportDesk::StoredTicket &DemoSupportDesk::addTicket(const QString &accountId, const QString &title,
                                                          const char *category, const char *status,
                                                          const IsoTime &createdAt)
{
    const QString id = QStringLiteral("ticket-%1").arg(m_nextId++);
    StoredTicket ticket;
    ticket.accountId = accountId;
    ticket.json = Json{{"id", id.toStdString()},
                       {"ticketNumber", m_nextNumber++},
                       {"title", title.toStdString()},
                       {"category", category},
                       {"description", ""},
                       {"status", status},
                       {"priority", "MEDIUM"},
                       {"createdAt", createdAt.toIsoString().toStdString()},
                       {"updatedAt", createdAt.toIsoString().toStdString()},
                       {"hasUnread", false}};
    // Newest at the front: list() and create() walk this order and stop early.
    m_order.prepend(id);
    return m_tickets[id] = std::move(ticket);
}

// Adds the tickets from oldest to newest, because addTicket() puts each one at the front; the list
// then starts with the open ticket from yesterday and ends with the closed one.
void DemoSupportDesk::seedSampleTickets(const QString &accountId)
{
    const auto daysAgo = [](int days) {
        return IsoTime::utc(IsoTime::now().instant() - std::chrono::hours(24 * days));
    };
    StoredTicket &closed = addTicket(accountId, QStringLiteral("Cannot sign in"), "AUTH_ISSUE", "CLOSED", daysAgo(40));
    closed.json["closedBy"] = "USER";
    closed.json["closedAt"] = daysAgo(39).toIsoString().toStdString();
    closed.messages.append(messageJson(closed, "ADMIN", "TEXT", QStringLiteral("Your password was reset.")));
    StoredTicket &resolved = addTicket(accountId, QStringLiteral("Paid order but no membership"), "PAYMENT_ISSUE", "RESOLVED", daysAgo(20));
    resolved.messages.append(messageJson(resolved, "ADMIN", "TEXT", QStringLiteral("The membership is active now.")));
    StoredTicket &progress = addTicket(accountId, QStringLiteral("Slow speed in the evening"), "SLOW_SPEED", "IN_PROGRESS", daysAgo(3));
    progress.json["diagnosticRequestedAt"] = daysAgo(2).toIsoString().toStdString();
    progress.messages.append(messageJson(progress, "ADMIN", "TEXT", QStringLiteral("Please attach a diagnostic bundle.")));
    // The id is copied out because the next addTicket() may make the `progress` reference invalid;
    // the ticket is looked up again by this id below.
    const QString progressId = QString::fromStdString(progress.json["id"].get<std::string>());
    StoredTicket &open = addTicket(accountId, QStringLiteral("Pages do not load once connected"), "CONNECTION_FAILURE", "OPEN", daysAgo(1));
    // With this flag and a support message at the end, unreadReplies() counts 1 for this ticket.
    open.json["hasUnread"] = true;
    open.messages.append(messageJson(open, "USER", "TEXT", QStringLiteral("Nothing loads, see example.com")));
    open.messages.append(messageJson(open, "ADMIN", "TEXT", QStringLiteral("Which node do you use?")));
    // Numbered after the others, which keep their ids: the screenshot that came with the slow ticket.
    StoredTicket &slow = m_tickets[progressId];
    Json screenshot = messageJson(slow, "USER", "IMAGE", QString());
    screenshot["imageUrls"] = Json::array({keepImage(samplePicture(), "image/png").toStdString()});
    // Put in front, so that the picture comes before support's request for a bundle.
    slow.messages.prepend(std::move(screenshot));
}

// Stores the bytes and their type under one new id and returns the full address at which
// handlePublic() serves them.
QString DemoSupportDesk::keepImage(const QByteArray &data, const QByteArray &contentType)
{
    const QString id = QStringLiteral("image-%1").arg(m_nextId++);
    m_images.insert(id, data);
    m_imageTypes.insert(id, contentType);
    return m_origin + apiPrefix() + QStringLiteral("/ticket-images/") + id;
}

// Counts messages, not tickets: for each unread ticket of the account, the support messages since
// the user last wrote.
int DemoSupportDesk::unreadReplies(const QString &accountId) const
{
    int unread = 0;
    for (const StoredTicket &ticket : m_tickets) {
        // The ticket is const here, so [] needs the key to exist; addTicket() sets hasUnread on
        // every ticket.
        if (ticket.accountId != accountId || ticket.json["hasUnread"] != true)
            continue;
        // Walks back from the newest message and stops at the first that is not from support:
        // USER, ADMIN, ADMIN counts 2, and ADMIN, USER counts 0.
        for (auto message = ticket.messages.crbegin(); message != ticket.messages.crend(); ++message) {
            if ((*message)["senderType"] != "ADMIN")
                break;
            ++unread;
        }
    }
    return unread;
}

// Builds a message with the next number and the current time but does not attach it; the caller
// appends it. replyToId and deletedAt are present as null from the start, so recall() can test
// deletedAt without looking for the key first.
Json DemoSupportDesk::messageJson(const StoredTicket &ticket, const char *sender, const char *type, const QString &content)
{
    return Json{{"id", QStringLiteral("message-%1").arg(m_nextId++).toStdString()},
                {"ticketId", ticket.json["id"]},
                {"senderType", sender},
                {"messageType", type},
                {"content", content.toStdString()},
                {"imageUrls", Json::array()},
                {"createdAt", nowText().toStdString()},
                {"replyToId", nullptr},
                {"deletedAt", nullptr}};
}

// Messages are stored beside the ticket's JSON and joined in a copy here, so the list can leave
// them out and the stored ticket never holds them twice.
Json DemoSupportDesk::ticketJson(const StoredTicket &ticket, bool withMessages) const
{
    Json json = ticket.json;
    if (withMessages) {
        json["messages"] = Json::array();
        for (const Json &message : ticket.messages)
            json["messages"].push_back(message);
    }
    return json;
}

// Takes no account id, so what it serves is open to everyone. An empty result means that the
// request is for neither the FAQ nor an image.
std::optional<FakeReply> DemoSupportDesk::handlePublic(const fake::RecordedRequest &request) const
{
    if (request.method == "GET" && request.path == apiPrefix() + QStringLiteral("/faq")) {
        const Json faq{{"categories",
                        Json::array({Json{{"id", "c1"},
                                          {"nameZh", "连接"},
                                          {"nameEn", "Connecting"},
                                          {"items", Json::array({Json{{"id", "f1"},
                                                                      {"titleZh", "无法连接怎么办？"},
                                                                      {"titleEn", "What if I cannot connect?"},
                                                                      {"contentZh", "请先**切换节点**再试。"},
                                                                      {"contentEn", "First **switch node** and try again."}}})}}})}};
        return jsonReply(200, faq);
    }
    const QString imagePrefix = apiPrefix() + QStringLiteral("/ticket-images/");
    if (request.method == "GET" && request.path.startsWith(imagePrefix)) {
        const QString id = request.path.mid(imagePrefix.size());
        // Checked first because value() would return empty data for an unknown id, which would go
        // out as a 200.
        if (!m_images.contains(id))
            return notFound();
        return FakeReply{FakeReply::Action::Respond, 200, {{"Content-Type", m_imageTypes.value(id)}}, m_images.value(id), {}};
    }
    return std::nullopt;
}

// Empty when the path is not under /tickets; once it is, there is always an answer, with 404 for
// what nothing below matches. The order of the checks matters, as actions allowed on a closed
// ticket come before the test that refuses the rest.
std::optional<FakeReply> DemoSupportDesk::handle(const fake::RecordedRequest &request, const QString &accountId)
{
    const QString prefix = apiPrefix() + QStringLiteral("/tickets");
    // The slash keeps out paths that merely begin with the same letters, such as /tickets-old.
    if (request.path != prefix && !request.path.startsWith(prefix + u'/'))
        return std::nullopt;
    // /tickets/ticket-3/messages/message-7/recall becomes ticket-3, messages, message-7, recall.
    // Empty parts are dropped, so /tickets/ is treated like /tickets.
    const QStringList parts = request.path.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        // toInt() gives 0 for a missing or unreadable limit, which list() takes as no limit.
        if (request.method == "GET")
            return list(accountId, request.query.queryItemValue(QStringLiteral("limit")).toInt());
        if (request.method == "POST") {
            const std::optional<Json> body = bodyObject(request);
            return body ? create(accountId, *body) : messageReply(400, "Expected a JSON object");
        }
        return notFound();
    }
    const QString id = QUrl::fromPercentEncoding(parts[0].toLatin1());
    const auto found = m_tickets.find(id);
    // Every action below relies on this check: past it, the ticket belongs to the account.
    if (found == m_tickets.end() || found->accountId != accountId)
        return notFound();
    StoredTicket &ticket = *found;
    const QString rest = parts.mid(1).join(u'/');
    if (request.method == "GET" && rest.isEmpty())
        return jsonReply(200, ticketJson(ticket, true));
    if (request.method == "GET" && rest == u"messages/poll")
        return poll(ticket, request.query.queryItemValue(QStringLiteral("since")));
    // Reading, polling and marking as read come before the closed check, so they still work on a
    // closed ticket.
    if (request.method == "POST" && rest == u"read") {
        ticket.json["hasUnread"] = false;
        return jsonReply(200, Json::object());
    }
    // Handled before the general closed check because close() has its own message for a ticket
    // that is already closed.
    if (request.method == "PATCH" && rest == u"close")
        return close(ticket);
    const bool closed = ticket.json["status"] == "CLOSED";
    // Covers every POST that follows, so the handlers for messages, images, bundles and recalls
    // need no check of their own.
    if (request.method == "POST" && closed)
        return messageReply(409, "The ticket is closed");
    if (request.method == "POST" && rest == u"messages") {
        const std::optional<Json> body = bodyObject(request);
        // The key is tested before it is read, because [] on a const object needs it to exist. An
        // empty string passes as content.
        if (!body || !body->contains("content") || !(*body)["content"].is_string())
            return messageReply(400, "content is required");
        Json message = messageJson(ticket, "USER", "TEXT", toQString((*body)["content"]));
        if (body->contains("replyToId"))
            message["replyToId"] = (*body)["replyToId"];
        return addMessage(ticket, std::move(message));
    }
    if (request.method == "POST" && rest == u"messages/images")
        return addImages(ticket, request);
    if (request.method == "POST" && rest == u"messages/diagnostic")
        return addDiagnostic(ticket, request);
    // The message id sits in the middle of the path, so this one is matched by its parts and not
    // by `rest`.
    if (request.method == "POST" && parts.size() == 4 && parts[1] == u"messages" && parts[3] == u"recall")
        return recall(ticket, QUrl::fromPercentEncoding(parts[2].toLatin1()));
    return notFound();
}

FakeReply DemoSupportDesk::list(const QString &accountId, int limit) const
{
    Json tickets = Json::array();
    for (const QString &id : m_order) {
        const StoredTicket &ticket = m_tickets[id];
        if (ticket.accountId != accountId)
            continue;
        // Other accounts' tickets are skipped before this, so the limit counts the account's own:
        // with a limit of 2 it gets its two newest.
        if (limit > 0 && int(tickets.size()) >= limit)
            break;
        tickets.push_back(ticketJson(ticket, false));
    }
    return jsonReply(200, Json{{"tickets", tickets}});
}

// An account may have one ticket that is not closed. A second request gets 409 with the id, number
// and status of the newest such ticket, so the client can lead the user to it. A RESOLVED ticket
// still counts and has to be closed first.
FakeReply DemoSupportDesk::create(const QString &accountId, const Json &body)
{
    for (const QString &id : m_order) {
        const StoredTicket &ticket = m_tickets[id];
        if (ticket.accountId == accountId && ticket.json["status"] != "CLOSED")
            return jsonReply(409, Json{{"ticket", Json{{"id", ticket.json["id"]},
                                                       {"ticketNumber", ticket.json["ticketNumber"]},
                                                       {"status", ticket.json["status"]}}}});
    }
    const QString title = textOf(body, "title");
    if (title.trimmed().isEmpty() || textOf(body, "description").trimmed().isEmpty())
        return messageReply(400, "title and description are required");
    const std::string category = textOf(body, "category").toStdString();
    StoredTicket &ticket = addTicket(accountId, title, category.c_str(), "OPEN", IsoTime::now());
    // The key is known to exist, since the check above refused a missing, blank or non-string
    // description.
    ticket.json["description"] = body["description"];
    // Copies a fixed set of keys when they are present. Other keys in the body are ignored, so a
    // request cannot set fields such as status or accountId.
    for (const char *key : {"platform", "osVersion", "deviceModel", "deviceAbi", "appVersionName", "userRole",
                            "selectedServer", "connectionStatus"}) {
        if (body.contains(key))
            ticket.json[key] = body[key];
    }
    if (body.contains("appVersionCode"))
        ticket.json["appVersionCode"] = body["appVersionCode"];
    replyLater(ticket.json["id"].get<std::string>().c_str());
    return jsonReply(201, ticketJson(ticket, true));
}

// Shared end of text and image messages: stores the message, moves the ticket's updatedAt to the
// message's time, schedules support's answer and returns the message as stored.
FakeReply DemoSupportDesk::addMessage(StoredTicket &ticket, Json message)
{
    ticket.messages.append(message);
    ticket.json["updatedAt"] = message["createdAt"];
    replyLater(toQString(ticket.json["id"]));
    return jsonReply(201, message);
}

// Makes one message from the whole form, with its optional text and all its pictures. The parts
// may come in any order, as the message is built after the loop.
FakeReply DemoSupportDesk::addImages(StoredTicket &ticket, const fake::RecordedRequest &request)
{
    QList<fake::FormPart> parts;
    try {
        parts = request.multipartParts();
    } catch (const std::exception &) {
        return messageReply(400, "Expected a multipart form");
    }
    QString content;
    Json urls = Json::array();
    const QMimeDatabase types;
    for (const fake::FormPart &part : parts) {
        if (part.name == "content") {
            content = QString::fromUtf8(part.data);
        } else if (part.name == "images") {
            // Judged by the bytes themselves, not by the content type the form claims, so a text
            // file labelled image/png is refused.
            if (!types.mimeTypeForData(part.data).name().startsWith(u"image/"))
                return messageReply(400, "Only images are accepted");
            urls.push_back(keepImage(part.data, part.contentType).toStdString());
        }
    }
    if (urls.empty())
        return messageReply(400, "No images");
    Json message = messageJson(ticket, "USER", "IMAGE", content);
    message["imageUrls"] = urls;
    return addMessage(ticket, std::move(message));
}

// Takes the first part named "bundle" and records that one came; its bytes are not kept. The
// message is appended here and not through addMessage(), so no support answer is scheduled.
FakeReply DemoSupportDesk::addDiagnostic(StoredTicket &ticket, const fake::RecordedRequest &request)
{
    try {
        for (const fake::FormPart &part : request.multipartParts()) {
            if (part.name == "bundle") {
                ticket.messages.append(messageJson(ticket, "USER", "DIAGNOSTIC", QString()));
                return jsonReply(201, ticket.messages.last());
            }
        }
    } catch (const std::exception &) {
    }
    return messageReply(400, "Expected the bundle");
}

FakeReply DemoSupportDesk::poll(const StoredTicket &ticket, const QString &since) const
{
    const std::optional<IsoTime> after = IsoTime::parse(since);
    if (!after)
        return messageReply(400, "since is not a time");
    Json newer = Json::array();
    for (const Json &message : ticket.messages) {
        const std::optional<IsoTime> created = IsoTime::parse(toQString(message["createdAt"]));
        // Strictly later, so a client that passes the time of the last message it has does not get
        // that message again. A recall leaves createdAt alone and so does not bring an old message
        // back.
        if (created && created->instant() > after->instant())
            newer.push_back(message);
    }
    return jsonReply(200, newer);
}

FakeReply DemoSupportDesk::recall(StoredTicket &ticket, const QString &messageId)
{
    for (Json &message : ticket.messages) {
        if (toQString(message["id"]) != messageId)
            continue;
        const std::optional<IsoTime> created = IsoTime::parse(toQString(message["createdAt"]));
        // Refuses messages from support, messages already recalled and those as old as the window:
        // at 119 seconds a recall still works, at exactly 120 it does not.
        if (message["senderType"] != "USER" || !message["deletedAt"].is_null() || !created
            || IsoTime::now().instant() - created->instant() >= recallWindow)
            return messageReply(403, "This message can no longer be recalled");
        // The message keeps its place and its id, so replies to it still point at something;
        // clients recognise it by deletedAt.
        message["content"] = "";
        message["deletedAt"] = nowText().toStdString();
        return jsonReply(200, Json::object());
    }
    return notFound();
}

// Closing is final here, as nothing sets a closed ticket back to another status. It also frees the
// account to create a new one.
FakeReply DemoSupportDesk::close(StoredTicket &ticket)
{
    if (ticket.json["status"] == "CLOSED")
        return messageReply(409, "The ticket is already closed");
    ticket.json["status"] = "CLOSED";
    ticket.json["closedBy"] = "USER";
    ticket.json["closedAt"] = nowText().toStdString();
    return jsonReply(200, ticketJson(ticket, true));
}

// Schedules support's standard answer after replyDelay. Having `this` as the timer's context drops
// the call when the desk is destroyed first.
void DemoSupportDesk::replyLater(const QString &ticketId)
{
    QTimer::singleShot(replyDelay, this, [this, ticketId] {
        // Looked up by id when the timer fires, because a reference taken earlier may no longer be
        // valid and the user may have closed the ticket meanwhile, in which case no answer comes.
        const auto found = m_tickets.find(ticketId);
        if (found == m_tickets.end() || found->json["status"] == "CLOSED")
            return;
        found->messages.append(messageJson(*found, "ADMIN", "TEXT", QStringLiteral("Thanks, we are looking into it.")));
        found->json["hasUnread"] = true;
        // The first answer moves an open ticket on; a RESOLVED or IN_PROGRESS one keeps its
        // status.
        if (found->json["status"] == "OPEN")
            found->json["status"] = "IN_PROGRESS";
    });
}

}  // namespace marvu::demo
