#pragma once

#include <QList>
#include <QString>

namespace marvu {

// A run of a message's text: plain, or a link with the address it opens.
struct TextLinkSegment {
    QString text;
    QString url;  // empty for plain text

    bool operator==(const TextLinkSegment &) const = default;
};

// Splits a message into plain runs and links: web links first (with or without a scheme; a final
// "." stays outside), then e-mail addresses in what is left. Links show without "http://",
// "https://" or "mailto:"; web links without a scheme open with "http://" in front, addresses as
// "mailto:" links. Recognition ignores ASCII case only.
QList<TextLinkSegment> splitTextLinks(const QString &text);

// The message as rich text for a Text item: every run HTML-escaped, links as anchors.
QString linkifiedHtml(const QString &text);

}  // namespace marvu
