/*
 * Fixes the exact bytes that canonicalJson() writes by comparing whole outputs, not parsed values.
 * A table of named values drives one parameterised test, and separate tests cover the bytes it
 * refuses and the one case where writing and parsing differ.
 */
#include "utils/canonical_json.h"
#include "utils/json_format_error.h"

#include <gtest/gtest.h>

using marvu::canonicalJson;
using marvu::Json;
using marvu::jsonString;

namespace {

struct Golden {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char *name;
    Json value;
    QByteArray bytes;
};

// Names the row in test names and failure messages.
void PrintTo(const Golden &row, std::ostream *out)
{
    *out << row.name;
}

class CanonicalJsonGolden : public testing::TestWithParam<Golden> {};

TEST_P(CanonicalJsonGolden, WritesExactBytes)
{
    EXPECT_EQ(canonicalJson(GetParam().value), GetParam().bytes);
}

// Puts one UTF-16 unit between two letters. A QString can hold half a surrogate pair this way,
// which UTF-8 text cannot.
QString withUnit(char16_t unit)
{
    return QStringLiteral("a") + QChar(unit) + QStringLiteral("b");
}

INSTANTIATE_TEST_SUITE_P(Values, CanonicalJsonGolden, testing::Values(
    Golden{"QuoteAndBackslash", Json("say \"hi\" \\ bye"), R"("say \"hi\" \\ bye")"},
    Golden{"ShortControlEscapes", Json("\b\t\n\f\r"), R"("\b\t\n\f\r")"},
    Golden{"OtherControlsAsLowerHex", Json(std::string("\x01\x1f\x0b\x00", 4)), R"("\u0001\u001f\u000b\u0000")"},
    Golden{"DeleteAndSlashRaw", Json("a/b\x7f"), "\"a/b\x7f\""},
    Golden{"NonAsciiRawUtf8", jsonString(QStringLiteral("节点 é 😀")), "\"" + QStringLiteral("节点 é 😀").toUtf8() + "\""},
    Golden{"LoneHighSurrogate", jsonString(withUnit(0xD83D)), R"("a\ud83db")"},
    Golden{"LoneLowSurrogate", jsonString(withUnit(0xDE00)), R"("a\ude00b")"},
    Golden{"SurrogatesInWrongOrder", jsonString(QString(QChar(0xDE00)) + QChar(0xD83D)), R"("\ude00\ud83d")"},
    Golden{"Integers", Json::array({0, -5, 7, INT64_MIN, UINT64_MAX}),
           "[0,-5,7,-9223372036854775808,18446744073709551615]"},
    Golden{"MemberOrderKeptNoWhiteSpace",
           Json::parse(R"({ "b" : 1, "a" : [ true, false, null ], "c" : {} , "d": [] })"),
           R"({"b":1,"a":[true,false,null],"c":{},"d":[]})"}),
    [](const testing::TestParamInfo<Golden> &info) { return std::string(info.param.name); });

TEST(CanonicalJson, RefusesBytesThatAreNotUtf8)
{
    // In order: a byte UTF-8 never uses, an overlong form of '/', a sequence cut short, and a code
    // point past U+10FFFF.
    for (const char *bytes : {"\xff", "\xc0\xaf", "\xe2\x82", "\xf4\x90\x80\x80"})
        EXPECT_THROW(canonicalJson(Json(std::string(bytes))), marvu::JsonFormatError) << bytes;
}

// A lone surrogate reaches the writer only from a QString, through jsonString. JSON text holding one
// cannot come back in: the decoder refuses an unpaired \udxxx escape.
TEST(CanonicalJson, LoneSurrogateIsWriteOnly)
{
    EXPECT_THROW(marvu::parseJson(R"("\ud83d")", QStringLiteral("text")), marvu::JsonFormatError);
    EXPECT_EQ(marvu::toQString(marvu::parseJson(R"("\ud83d\ude00")", QStringLiteral("text"))), u"😀");
}

}  // namespace
