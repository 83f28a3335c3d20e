#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace marvu {

// Splits Markdown into the blocks MarkdownView lays out: runs of styled text (as rich text that Qt
// generated itself) and images (source and alternative text). Raw HTML in the input is not
// interpreted: it stays visible as text, so outside content cannot inject markup or load resources.
class MarkdownDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY blocksChanged)

public:
    explicit MarkdownDocument(QObject *parent = nullptr);

    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString &markdown);
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color);

    // Each block is a map: {"kind": "text", "html": ...} or {"kind": "image", "source", "alt"}; the
    // source is empty for an image that is not on http or https.
    QVariantList blocks() const { return m_blocks; }

signals:
    void markdownChanged();
    void linkColorChanged();
    void blocksChanged();

private:
    void rebuild();

    QString m_markdown;
    QColor m_linkColor;
    QVariantList m_blocks;
};

}  // namespace marvu
