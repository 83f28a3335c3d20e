/*
 * Builds the bubble rows of a conversation and the map form that QML reads. ticketMessageRows()
 * first indexes the messages by id, then walks them in ticket order, using the index to resolve
 * replies and the message type to decide which fields are filled. Recall state outranks the type
 * both in rows and in quotes. The caller supplies `now`, so canRecall is a snapshot that changes
 * only when the rows are built again.
 */
#include "screens/tickets/ticket_message_rows.h"

#include "screens/tickets/ticket_text_links.h"
#include "screens/tickets/ticket_time_format.h"

#include <QHash>
#include <QUrl>

namespace marvu {
namespace {

// The comparison with this window is strict: a message 119 seconds old can be recalled, one
// exactly 120 seconds old cannot.
constexpr std::chrono::microseconds recallWindow = std::chrono::seconds(120);

QString contentName(TicketMessageRow::Content content)
{
    // Without a default label a compiler can warn when a new enumerator has no name here.
    switch (content) {
    case TicketMessageRow::Content::Text:
        return QStringLiteral("text");
    case TicketMessageRow::Content::Log:
        return QStringLiteral("log");
    case TicketMessageRow::Content::Image:
        return QStringLiteral("image");
    case TicketMessageRow::Content::Diagnostic:
        return QStringLiteral("diagnostic");
    case TicketMessageRow::Content::Recalled:
        return QStringLiteral("recalled");
    }
    return {};
}

}  // namespace

QVariantMap TicketMessageRow::toVariant() const
{
    // The keys are what the views look up, so renaming one means changing its readers too.
    // hasQuote is separate because `quote` is an empty string when there is none.
    return {
        {QStringLiteral("messageId"), id},
        {QStringLiteral("fromUser"), fromUser},
        {QStringLiteral("content"), contentName(content)},
        {QStringLiteral("html"), html},
        {QStringLiteral("text"), text},
        {QStringLiteral("imageUrls"), imageUrls},
        {QStringLiteral("hasQuote"), quote.has_value()},
        {QStringLiteral("quote"), quote.value_or(QString())},
        {QStringLiteral("time"), time},
        {QStringLiteral("canReply"), canReply},
        {QStringLiteral("canRecall"), canRecall},
    };
}

QString quotedText(const TicketMessage &message, const AppLocalizations &texts)
{
    // Tested before the content, so quoting a recalled message does not reveal what it said.
    if (message.isRecalled())
        return texts.text("ticketMessageRecalled");
    return message.content.isEmpty() ? QStringLiteral("🖼") : message.content;
}

bool canRecallMessage(const TicketMessage &message, SysMicros now)
{
    return message.isFromUser() && !message.isRecalled() && now - message.createdAt.instant() < recallWindow;
}

QList<TicketMessageRow> ticketMessageRows(const Ticket &ticket, SysMicros now, const AppLocalizations &texts)
{
    // The first message with an id is the one a reply quotes.
    QHash<QString, qsizetype> firstById;
    // The index spares a scan of the conversation for each reply. It holds positions in
    // ticket.messages, which stay valid because the ticket is const here.
    firstById.reserve(ticket.messages.size());
    // For ids a, b, a the index keeps a at 0 and b at 1; the later duplicate still gets its own
    // row.
    for (qsizetype i = 0; i < ticket.messages.size(); ++i)
        if (!firstById.contains(ticket.messages[i].id))
            firstById.insert(ticket.messages[i].id, i);

    QList<TicketMessageRow> rows;
    rows.reserve(ticket.messages.size());
    for (const TicketMessage &message : ticket.messages) {
        TicketMessageRow row;
        row.id = message.id;
        row.fromUser = message.isFromUser();
        row.time = ticketTimeOfDay(message.createdAt);
        row.canReply = !message.isRecalled();
        row.canRecall = canRecallMessage(message, now);
        // A reply to an id that is not in this ticket leaves the quote unset, so the bubble shows
        // no quote box.
        if (message.replyToId) {
            const auto quoted = firstById.constFind(*message.replyToId);
            if (quoted != firstById.cend())
                row.quote = quotedText(ticket.messages[*quoted], texts);
        }
        // The original content, HTML and image addresses are not copied into a recalled row; only
        // the notice is.
        if (message.isRecalled()) {
            row.content = TicketMessageRow::Content::Recalled;
            row.text = texts.text("ticketMessageRecalled");
        } else {
            switch (message.messageType) {
            case MessageType::TEXT:
                row.content = TicketMessageRow::Content::Text;
                row.html = linkifiedHtml(message.content);
                row.text = message.content;
                break;
            case MessageType::LOG:
                row.content = TicketMessageRow::Content::Log;
                row.text = message.content;
                break;
            case MessageType::IMAGE:
                row.content = TicketMessageRow::Content::Image;
                row.text = message.content;
                for (const QString &url : message.imageUrls) {
                    // Thumbnails load from the network only, as Markdown images do; any other
                    // address shows as an image that failed to load.
                    const QString scheme = QUrl(url).scheme().toLower();
                    // A refused address becomes an empty string instead of being skipped, so the
                    // number and order of images are kept: an https address followed by a file
                    // address gives the first unchanged, then an empty entry.
                    row.imageUrls.append(scheme == u"http" || scheme == u"https" ? url : QString());
                }
                break;
            case MessageType::DIAGNOSTIC:
                // No text is copied for this type, so the view has only the content name to draw
                // from.
                row.content = TicketMessageRow::Content::Diagnostic;
                break;
            }
        }
        rows.append(std::move(row));
    }
    return rows;
}

}  // namespace marvu
