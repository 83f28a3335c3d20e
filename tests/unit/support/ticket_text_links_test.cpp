#include "screens/tickets/ticket_text_links.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

namespace marvu {

void PrintTo(const TextLinkSegment &segment, std::ostream *out)
{
    *out << '{' << segment.text.toStdString() << " -> " << segment.url.toStdString() << '}';
}

}  // namespace marvu

using namespace marvu;

namespace {

using Segments = QList<TextLinkSegment>;

TEST(TicketTextLinks, WebLinksFirstThenAddresses)
{
    struct Row {
        const char *text;
        Segments segments;
    };
    const std::vector<Row> rows = {
        {"no links here", {{"no links here", ""}}},
        {"See example.com.", {{"See ", ""}, {"example.com", "http://example.com"}, {".", ""}}},
        {"Open https://Example.com/a/b?x=1&y=2 now",
         {{"Open ", ""}, {"Example.com/a/b?x=1&y=2", "https://Example.com/a/b?x=1&y=2"}, {" now", ""}}},
        {"HTTP://WWW.Site.org", {{"WWW.Site.org", "HTTP://WWW.Site.org"}}},
        {"www.test.co.uk/path.", {{"www.test.co.uk/path", "http://www.test.co.uk/path"}, {".", ""}}},
        // The web rule takes an address whose last part has 2 to 4 letters, "mailto:" and all.
        {"mail ann@example.com", {{"mail ", ""}, {"ann@example.com", "http://ann@example.com"}}},
        {"mailto:ann@example.com", {{"mailto:ann@example.com", "http://mailto:ann@example.com"}}},
        // Five letters and more: only the address rule takes it.
        {"write to ann@example.museum!",
         {{"write to ", ""}, {"ann@example.museum", "mailto:ann@example.museum"}, {"!", ""}}},
        {"MAILTO:bob@shop.travel", {{"bob@shop.travel", "mailto:bob@shop.travel"}}},
        {"a.b", {{"a.b", ""}}},
        {"1.5 and 3.14159", {{"1.5 and 3.14159", ""}}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(splitTextLinks(row.text), row.segments) << row.text;
}

TEST(TicketTextLinks, RichTextIsEscapedAroundAndInsideLinks)
{
    EXPECT_EQ(linkifiedHtml("<b>hi</b> & example.com/?q=\"x\""),
              "<span style=\"white-space:pre-wrap\">&lt;b&gt;hi&lt;/b&gt; &amp; "
              "<a href=\"http://example.com/?q=&quot;x&quot;\">example.com/?q=&quot;x&quot;</a></span>");
    EXPECT_EQ(linkifiedHtml("two  spaces\nline"), "<span style=\"white-space:pre-wrap\">two  spaces\nline</span>");
}

}  // namespace
