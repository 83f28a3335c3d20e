#include "views/markdown_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>

#include <utility>
#include <vector>

namespace marvu {

namespace {

constexpr qreal paragraphLineHeightPercent = 150;

// Qt 6.4's Markdown importer inserts an image only from its alternative text, so "![](url)" would
// vanish. A zero-width space stands in for the empty text and is taken out again when read.
const QChar altPlaceholder(0x200B);

QString keepImagesWithoutAltText(QString markdown)
{
    return markdown.replace(QLatin1String("![]("), QStringLiteral("![") + altPlaceholder + QStringLiteral("]("));
}

void styleDocument(QTextDocument &document, const QColor &linkColor)
{
    QTextCursor cursor(&document);
    // Merging a format changes the fragments, so the links are found first and styled after the walk.
    std::vector<std::pair<int, int>> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(paragraphLineHeightPercent, QTextBlockFormat::ProportionalHeight);
        cursor.setBlockFormat(format);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor())
                links.emplace_back(fragment.position(), fragment.position() + fragment.length());
        }
    }
    QTextCharFormat link;
    link.setForeground(linkColor);
    link.setFontUnderline(true);
    for (const auto &[from, to] : links) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(link);
    }
}

// A selection that reaches into a table takes whole cells with it, so an image in a cell cannot be
// cut out of the text. Each such image moves to a paragraph of its own right after its table, where it
// is split out like any other.
void moveImagesOutOfTables(QTextDocument &document)
{
    struct TableImage {
        int position;
        QTextTable *table;
        QTextImageFormat format;
    };
    std::vector<TableImage> images;
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            cursor.setPosition(fragment.position());
            if (QTextTable *table = cursor.currentTable()) {
                // One character per image, however long the fragment of equal images is.
                for (int i = 0; i < fragment.length(); ++i)
                    images.push_back({fragment.position() + i, table, fragment.charFormat().toImageFormat()});
            }
        }
    }
    // From the last image back, so the positions still to use stay where they were; images inserted
    // right after the same table push the later ones down, which keeps them in order.
    for (auto image = images.rbegin(); image != images.rend(); ++image) {
        cursor.setPosition(image->position);
        cursor.setPosition(image->position + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setPosition(image->table->lastPosition() + 1);
        cursor.insertImage(image->format);
        cursor.insertBlock();
    }
}

QVariantMap textBlock(QTextDocument &document, int from, int to)
{
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return {{QStringLiteral("kind"), QStringLiteral("text")},
            {QStringLiteral("html"), cursor.selection().toHtml()}};
}

// Images come over the network only; any other source (file:, qrc:, an http URL without a host)
// shows the fallback box. The loader gets the parsed form, so it fetches what was checked.
QString networkImageSource(const QString &name)
{
    const QUrl url(name);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

bool hasVisibleText(QTextDocument &document, int from, int to)
{
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return !cursor.selectedText().trimmed().isEmpty();
}

}  // namespace

MarkdownDocument::MarkdownDocument(QObject *parent) : QObject(parent) {}

void MarkdownDocument::setMarkdown(const QString &markdown)
{
    if (markdown == m_markdown)
        return;
    m_markdown = markdown;
    emit markdownChanged();
    rebuild();
}

void MarkdownDocument::setLinkColor(const QColor &color)
{
    if (color == m_linkColor)
        return;
    m_linkColor = color;
    emit linkColorChanged();
    rebuild();
}

void MarkdownDocument::rebuild()
{
    QTextDocument document;
    document.setMarkdown(keepImagesWithoutAltText(m_markdown), QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub
                                                                     | QTextDocument::MarkdownNoHTML));
    moveImagesOutOfTables(document);
    styleDocument(document, m_linkColor);

    QVariantList blocks;
    int textStart = 0;
    const auto flushText = [&](int end) {
        if (end > textStart && hasVisibleText(document, textStart, end))
            blocks.append(textBlock(document, textStart, end));
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            // An image that starts its paragraph ends the text before that paragraph's separator.
            const bool startsBlock = fragment.position() == block.position();
            flushText(startsBlock ? block.position() - 1 : fragment.position());
            blocks.append(QVariantMap{
                {QStringLiteral("kind"), QStringLiteral("image")},
                {QStringLiteral("source"), networkImageSource(image.name())},
                {QStringLiteral("alt"),
                 image.property(QTextFormat::ImageAltText).toString().remove(altPlaceholder)}});
            textStart = fragment.position() + fragment.length();
            const int blockEnd = block.position() + block.length() - 1;
            if (textStart == blockEnd)
                textStart = blockEnd + 1;
        }
    }
    flushText(document.characterCount() - 1);

    m_blocks = blocks;
    emit blocksChanged();
}

}  // namespace marvu
