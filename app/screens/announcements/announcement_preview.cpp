/*
 * Flattens Markdown to one line by running four patterns in a fixed order, each over the result of
 * the one before.
 */
#include "screens/announcements/announcement_preview.h"

#include "utils/ecma_pattern.h"

#include <QRegularExpression>

namespace marvu {

QString plainPreview(const QString &markdown)
{
    static const QRegularExpression image(QStringLiteral(R"(!\[[^\]]*\]\([^)]*\))"));
    static const QRegularExpression link(QStringLiteral(R"(\[([^\]]*)\]\([^)]*\))"));
    static const QRegularExpression markers(QStringLiteral(R"([#>*`_~\-])"));
    static const QRegularExpression whiteSpace(QLatin1Char('[') + ecmaWhiteSpaceMembers() + QStringLiteral("]+"));
    QString text = markdown;
    // Images go before links, because the link pattern also matches an image from its bracket on:
    // in the other order ![a](b) would leave "!a" behind.
    text.remove(image);
    text.replace(link, QStringLiteral("\\1"));
    text.remove(markers);
    text.replace(whiteSpace, QStringLiteral(" "));
    return text.trimmed();
}

}  // namespace marvu
