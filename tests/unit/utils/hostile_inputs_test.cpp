// Inputs from outside that once crashed a reader, overflowed, or read as something else. Each row is
// one input and what the reader must make of it.

#include "services/device_service.h"
#include "utils/iso_time.h"
#include "utils/json.h"
#include "utils/json_format_error.h"
#include "utils/jwt_payload.h"
#include "views/markdown_document.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace marvu {
namespace {

struct HostileInput {
    const char *name;
    // Holds the row's own assertions, so readers with unlike signatures can share one table.
    std::function<void()> check;
};

void PrintTo(const HostileInput &row, std::ostream *out)
{
    *out << row.name;
}

// Builds a token of three parts: header and claims in base64url without padding, then a fixed text
// in place of a signature.
QString unsignedToken(const QByteArray &claims)
{
    const auto part = [](const QByteArray &bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"none"})") + QLatin1Char('.') + part(claims) + QStringLiteral(".sig");
}

// Returns text, not a Json value, so that the parser itself meets the depth. The object around the
// arrays adds one level: nested(200) is 201 deep.
QByteArray nested(int depth)
{
    return R"({"message":)" + QByteArray(depth, '[') + QByteArray(depth, ']') + '}';
}

// Joins the html of all blocks, so a check does not depend on how the document was split. A block
// without html adds nothing.
QString allHtml(const MarkdownDocument &document)
{
    QString html;
    for (const QVariant &block : document.blocks())
        html += block.toMap().value(QStringLiteral("html")).toString();
    return html;
}

class HostileInputs : public testing::TestWithParam<HostileInput> {};

TEST_P(HostileInputs, AreReadSoundly)
{
    GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(Readers, HostileInputs, testing::Values(
    HostileInput{"NumberPastDoubleIsAFormatError", [] {
        // A double ends near 1.8e308, so these numbers have no finite value. The error must be the
        // same type as for broken syntax, also inside an array.
        EXPECT_THROW(parseJson("1e400", QStringLiteral("answer")), JsonFormatError);
        EXPECT_THROW(parseJson(R"({"a":[-1e999]})", QStringLiteral("answer")), JsonFormatError);
    }},
    HostileInput{"TokenExpiryPastDoubleCountsAsExpired", [] {
        // The time passed is the epoch, so a readable expiry this large would lie ahead. The
        // answer can be true only because the claim is not usable.
        EXPECT_TRUE(jwt_payload::isExpired(unsignedToken(R"({"exp":1e999})"), SysMicros{}));
    }},
    HostileInput{"KickedCountOutOfRangeReadsAsNone", [] {
        EXPECT_EQ(DeviceService::parseKickedCount("[1e999]"), 0);
        EXPECT_EQ(DeviceService::parseKickedCount(R"({"kicked":1e999})"), 0);
        // 1e300 is a finite double but far outside 64 bits, and the next input, 2^64 - 1, fits
        // only an unsigned integer. Both give 0 instead of a wrapped count.
        EXPECT_EQ(DeviceService::parseKickedCount(R"({"kicked":1e300})"), 0);
        EXPECT_EQ(DeviceService::parseKickedCount("18446744073709551615"), 0);
        EXPECT_EQ(DeviceService::parseKickedCount(R"({"kicked":-3.9})"), -3);
        // The largest signed value must come back exactly; through a double it would round up to
        // 2^63 and no longer fit.
        EXPECT_EQ(DeviceService::parseKickedCount("9223372036854775807"), 9223372036854775807);
    }},
    HostileInput{"StringKeepsALeadingByteOrderMark", [] {
        // The mark is given once as an escape and once as raw UTF-8. It belongs to the string's
        // value here, so neither form may drop it.
        EXPECT_EQ(toQString(parseJson(R"("\ufeffu1")", QStringLiteral("value"))), QStringLiteral(u"\uFEFFu1"));
        EXPECT_EQ(toQString(parseJson("\"\xEF\xBB\xBFu1\"", QStringLiteral("value"))), QStringLiteral(u"\uFEFFu1"));
    }},
    HostileInput{"DeepNestingIsAFormatError", [] {
        // Extreme depth must end in an error the caller can catch, not in an exhausted stack,
        // while 200 arrays still parse.
        EXPECT_THROW(parseJson(nested(100'000), QStringLiteral("error answer")), JsonFormatError);
        EXPECT_NO_THROW(parseJson(nested(200), QStringLiteral("error answer")));
        // Brackets inside strings do not count.
        EXPECT_NO_THROW(parseJson('"' + QByteArray(100'000, '[') + '"', QStringLiteral("value")));
    }},
    HostileInput{"YearPastTheMicrosecondRangeIsRefused", [] {
        // Signed 64-bit microseconds reach about 292,000 years either side of 1970, so these years
        // would wrap round to other dates.
        EXPECT_FALSE(IsoTime::parse(u"+500000-01-01T00:00:00Z"));
        EXPECT_FALSE(IsoTime::parse(u"-500000-01-01T00:00:00Z"));
    }},
    HostileInput{"LongFractionIsSkippedWithoutOverflow", [] {
        // The whole fraction would not fit in 64 bits as one number. Digits after the sixth are
        // cut; rounding would give .123457.
        const std::optional<IsoTime> time = IsoTime::parse(u"2025-01-02T03:04:05.123456999999999999999999999Z");
        ASSERT_TRUE(time);
        EXPECT_EQ(time->toIsoString(), QStringLiteral("2025-01-02T03:04:05.123456Z"));
    }},
    HostileInput{"MarkdownEmphasisInsideALink", [] {
        MarkdownDocument document;
        document.setLinkColor(QColor(QRgb(0x1565C0)));
        // In the first link the emphasis is nested and closed, while in the second the '*' is
        // never closed.
        document.setMarkdown(QStringLiteral("[*_x_*](https://e.example/) and [*_y_](https://e.example/)"));
        const QString html = allHtml(document);
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://e.example/\""))) << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("underline"))) << html.toStdString();
    }},
    HostileInput{"MarkdownImageInATableCellGoesThroughTheImagePath", [] {
        MarkdownDocument document;
        document.setMarkdown(QStringLiteral("| a | b |\n|---|---|\n| ![l](file:///etc/passwd) | "
                                            "![r](https://cdn.example.com/r.png) |\n\nafter"));
        const QString html = allHtml(document);
        // An image tag left in the html could load its source by itself, so the images must come
        // out as blocks of their own.
        EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << html.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("passwd"))) << html.toStdString();
        QStringList images;
        for (const QVariant &block : document.blocks()) {
            const QVariantMap map = block.toMap();
            if (map.value(QStringLiteral("kind")) == QStringLiteral("image"))
                images << map.value(QStringLiteral("alt")).toString() + QLatin1Char('=')
                              + map.value(QStringLiteral("source")).toString();
        }
        // The file: image keeps its alt text but has an empty source, "l=". The https image keeps
        // both.
        EXPECT_EQ(images, (QStringList{QStringLiteral("l="), QStringLiteral("r=https://cdn.example.com/r.png")}));
        EXPECT_TRUE(html.contains(QStringLiteral("after")));
    }}));

}  // namespace
}  // namespace marvu
