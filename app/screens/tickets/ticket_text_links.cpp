/*
 * Finds links in message text and renders the result as HTML. splitTextLinks() cuts the text at
 * web links and passes each stretch between them to splitAddresses(), so an address is never
 * searched for inside a web link. Both append to one segment list in reading order, and
 * linkifiedHtml() turns that list into escaped runs and anchors.
 */
#include "screens/tickets/ticket_text_links.h"

#include "utils/ecma_pattern.h"

#include <QRegularExpression>

namespace marvu {
namespace {

const QRegularExpression &webLink()
{
    static const QRegularExpression pattern(QStringLiteral("(?:%1(?:%2)?://)?(?:%3\\.)?[-a-zA-Z0-9@:%._+~#=]{2,256}"
                                                           "\\.[a-zA-Z]{2,4}\\b[-a-zA-Z0-9@:%_+.~#?&/=\"'`]*")
                                                .arg(asciiCaseless(u"http"), asciiCaseless(u"s"), asciiCaseless(u"www")));
    return pattern;
}

const QRegularExpression &emailAddress()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?:%1)?[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}").arg(asciiCaseless(u"mailto:")));
    return pattern;
}

bool startsWithScheme(const QString &link)
{
    return link.startsWith(u"http://", Qt::CaseInsensitive) || link.startsWith(u"https://", Qt::CaseInsensitive);
}

QString withoutScheme(const QString &link)
{
    // Needs a link that contains "://". Without it indexOf() gives -1 and the first two characters
    // would be cut, so callers check startsWithScheme() first.
    return link.mid(link.indexOf(u"://") + 3);
}

void appendPlain(QList<TextLinkSegment> &segments, const QString &text)
{
    if (text.isEmpty())
        return;
    // Neighbouring plain runs are joined, so a dot left over from a link and the words after it
    // form one segment.
    if (!segments.isEmpty() && segments.last().url.isEmpty())
        segments.last().text += text;
    else
        segments.append({text, {}});
}

void splitAddresses(QList<TextLinkSegment> &segments, const QString &text)
{
    qsizetype at = 0;
    QRegularExpressionMatchIterator matches = emailAddress().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        appendPlain(segments, text.mid(at, match.capturedStart() - at));
        QString address = match.captured();
        // The typed prefix, 7 characters long, is removed and then added back in lower case, so it
        // is neither shown nor doubled in the url.
        if (address.startsWith(u"mailto:", Qt::CaseInsensitive))
            address = address.mid(7);
        segments.append({address, QStringLiteral("mailto:") + address});
        at = match.capturedEnd();
    }
    appendPlain(segments, text.mid(at));
}

}  // namespace

QList<TextLinkSegment> splitTextLinks(const QString &text)
{
    QList<TextLinkSegment> segments;
    qsizetype at = 0;
    QRegularExpressionMatchIterator matches = webLink().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QString link = match.captured();
        // Takes off one dot only; of two final dots, the first stays in the link.
        if (link.endsWith(u'.'))
            link.chop(1);
        splitAddresses(segments, text.mid(at, match.capturedStart() - at));
        const bool schemed = startsWithScheme(link);
        segments.append({schemed ? withoutScheme(link) : link, schemed ? link : QStringLiteral("http://") + link});
        // Counted from the shortened link, not from capturedEnd(), so the removed dot opens the
        // next plain run instead of being lost.
        at = match.capturedStart() + link.size();
    }
    splitAddresses(segments, text.mid(at));
    return segments;
}

QString linkifiedHtml(const QString &text)
{
    // pre-wrap keeps the message's own spaces and line breaks.
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    // A size estimate: 48 covers the 42 characters of the span tags, and the extra quarter leaves
    // room for escapes and anchors.
    html.reserve(text.size() + text.size() / 4 + 48);
    for (const TextLinkSegment &segment : splitTextLinks(text)) {
        // Escaping covers double quotes too, which a web link may contain and which would end the
        // href early. Both values go into one arg() call below, so a percent sequence such as %20
        // in the address is not taken for a placeholder.
        const QString shown = segment.text.toHtmlEscaped();
        if (segment.url.isEmpty())
            html += shown;
        else
            html += QStringLiteral("<a href=\"%1\">%2</a>").arg(segment.url.toHtmlEscaped(), shown);
    }
    return html + QStringLiteral("</span>");
}

}  // namespace marvu
