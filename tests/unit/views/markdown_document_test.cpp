/*
 * Checks how a Markdown text becomes a list of blocks, maps whose kind is text or image.
 * setMarkdown does the split and blocks returns the result in document order. Text blocks carry
 * rich text under html, image blocks carry source and alt. Raw HTML has to come out escaped, and
 * an image address that is not an http or https URL with a host has to come out empty.
 */
#include "views/markdown_document.h"

#include <gtest/gtest.h>

namespace marvu {
namespace {

// The index must lie inside the list, so the tests assert the number of blocks before they read
// one.
QVariantMap blockAt(const MarkdownDocument &document, qsizetype index)
{
    return document.blocks().at(index).toMap();
}

TEST(MarkdownDocument, SplitsTextAndImagesInOrder)
{
    MarkdownDocument document;
    document.setMarkdown(QStringLiteral("Intro **bold**\n\n![](https://cdn.example.com/a.png)\n\n"
                                        "Middle\n\n![Schedule](http://cdn.example.com/b.png)\n\nEnd"));
    ASSERT_EQ(document.blocks().size(), 5);
    EXPECT_EQ(blockAt(document, 0).value("kind"), "text");
    EXPECT_TRUE(blockAt(document, 0).value("html").toString().contains("Intro"));
    EXPECT_EQ(blockAt(document, 1).value("kind"), "image");
    EXPECT_EQ(blockAt(document, 1).value("source"), "https://cdn.example.com/a.png");
    EXPECT_EQ(blockAt(document, 1).value("alt"), "");
    EXPECT_TRUE(blockAt(document, 2).value("html").toString().contains("Middle"));
    EXPECT_EQ(blockAt(document, 3).value("alt"), "Schedule");
    EXPECT_TRUE(blockAt(document, 4).value("html").toString().contains("End"));
}

TEST(MarkdownDocument, RawHtmlStaysTextAndLocalImagesAreNotLoaded)
{
    MarkdownDocument document;
    document.setMarkdown(QStringLiteral("Hi <b>there</b> <img src=\"file:///etc/passwd\">\n\n"
                                        "<script>alert(1)</script>\n\n![local](file:///home/user/secret.png)"));
    // Raw HTML does not start an image block, so both HTML paragraphs share one text block and the
    // Markdown image is the second.
    ASSERT_EQ(document.blocks().size(), 2);
    const QString html = blockAt(document, 0).value("html").toString();
    EXPECT_TRUE(html.contains("&lt;b&gt;there&lt;/b&gt;")) << html.toStdString();
    EXPECT_TRUE(html.contains("&lt;script&gt;")) << html.toStdString();
    EXPECT_FALSE(html.contains("<img")) << html.toStdString();
    EXPECT_EQ(blockAt(document, 1).value("kind"), "image");
    // The refused image keeps its block and its alt text; just the source is emptied.
    EXPECT_EQ(blockAt(document, 1).value("source"), "");
    EXPECT_EQ(blockAt(document, 1).value("alt"), "local");
}

TEST(MarkdownDocument, AnImageSourceIsAnHttpUrlWithAHostOrNothing)
{
    // The accepted row also shows that the scheme is lowercased. In "https:cdn.example.com/a.png"
    // the missing slashes leave a path and no host, so its source is empty.
    const struct {
        const char *markdown;
        const char *source;
    } cases[] = {
        {"![](HTTPS://cdn.example.com/a.png)", "https://cdn.example.com/a.png"},
        {"![](https:/\u00e9\u00e9/cdn.example.com/a.png)", ""},
        {"![](https:cdn.example.com/a.png)", ""},
        {"![](qrc:/icons/logo.png)", ""},
    };
    for (const auto &each : cases) {
        MarkdownDocument document;
        document.setMarkdown(QString::fromUtf8(each.markdown));
        ASSERT_EQ(document.blocks().size(), 1) << each.markdown;
        EXPECT_EQ(blockAt(document, 0).value("source"), each.source) << each.markdown;
    }
}

TEST(MarkdownDocument, LinksTakeTheLinkColourUnderlinedAndParagraphsALineHeightOfOneAndAHalf)
{
    MarkdownDocument document;
    // QColor ignores the alpha of a QRgb, so 0x1565C0 is opaque and appears as #1565c0 in the
    // HTML.
    document.setLinkColor(QColor(QRgb(0x1565C0)));
    document.setMarkdown(QStringLiteral("See [help](https://example.com/help)."));
    ASSERT_EQ(document.blocks().size(), 1);
    const QString html = blockAt(document, 0).value("html").toString();
    EXPECT_TRUE(html.contains("href=\"https://example.com/help\"")) << html.toStdString();
    EXPECT_TRUE(html.contains("#1565c0")) << html.toStdString();
    EXPECT_TRUE(html.contains("underline")) << html.toStdString();
    EXPECT_TRUE(html.contains("line-height:150%")) << html.toStdString();
}

}  // namespace
}  // namespace marvu
