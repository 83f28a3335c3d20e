/*
 * Checks JsonReader on one shared document: the values its getters return for present, absent and
 * null members, and the exact error text for values of the wrong type. Optional and defaulted
 * getters treat absent and null alike, but a present value of the wrong type still throws.
 * enumOr() differs and falls back to its default. The name given to the constructor starts the
 * path in the messages.
 */
#include "utils/json_reader.h"
#include "utils/json_type_error.h"

#include <gtest/gtest.h>

#include <functional>

using marvu::Json;
using marvu::JsonReader;

namespace {

enum class Tier { free, vip, svip };

// "big" is 2^64 - 1, an integer too large for a signed 64-bit value. The two decimals differ in
// sign to show which way they are cut.
const Json sample = Json::parse(R"({
    "name": "node", "none": null, "count": 7, "big": 18446744073709551615, "ratio": 2.9,
    "negative": -2.9, "flag": true, "list": ["a", "b"], "mixed": ["a", 1], "tier": "vip", "odd": 3
})");

TEST(JsonReader, ReadsPresentAbsentAndNullMembers)
{
    const JsonReader reader(sample, QStringLiteral("doc"));
    EXPECT_EQ(reader.requiredString("name"), "node");
    EXPECT_EQ(reader.optionalString("none"), std::nullopt);
    EXPECT_EQ(reader.stringOr("missing", QStringLiteral("x")), "x");
    EXPECT_EQ(reader.requiredInt("count"), 7);
    EXPECT_EQ(reader.optionalInt("missing"), std::nullopt);
    EXPECT_EQ(reader.intOr("none", 4), 4);
    // The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2, where rounding down would
    // give -3.
    EXPECT_EQ(reader.optionalWholeNumber("ratio"), 2);
    EXPECT_EQ(reader.optionalWholeNumber("negative"), -2);
    EXPECT_EQ(reader.optionalWholeNumber("count"), 7);
    EXPECT_TRUE(reader.requiredBool("flag"));
    EXPECT_EQ(reader.optionalBool("none"), std::nullopt);
    EXPECT_FALSE(reader.boolOr("missing", false));
    EXPECT_EQ(reader.requiredStringList("list"), (QStringList{"a", "b"}));

    const auto tier = [&](const char *key) {
        return reader.enumOr(key, {{"free", Tier::free}, {"vip", Tier::vip}, {"svip", Tier::svip}}, Tier::free);
    };
    EXPECT_EQ(tier("tier"), Tier::vip);
    // Unknown text, a number and an absent member all give the fallback.
    EXPECT_EQ(tier("name"), Tier::free);
    EXPECT_EQ(tier("odd"), Tier::free);
    EXPECT_EQ(tier("missing"), Tier::free);
}

TEST(JsonReader, FaultsAreTypeErrorsNamingTheMember)
{
    const JsonReader reader(sample, QStringLiteral("doc"));
    // Each read is wrapped in a function so that it throws inside the try below, not while the
    // table is built. The last row throws from the constructor, before a getter is called.
    const std::vector<std::pair<std::string, std::function<void()>>> faults = {
        {"doc.missing: expected a string, got nothing", [&] { reader.requiredString("missing"); }},
        {"doc.none: expected an integer, got null", [&] { reader.requiredInt("none"); }},
        {"doc.count: expected a string, got an integer", [&] { reader.optionalString("count"); }},
        {"doc.ratio: expected an integer, got a decimal", [&] { reader.intOr("ratio", 0); }},
        {"doc.big: expected an integer in range, got an integer", [&] { reader.requiredInt("big"); }},
        {"doc.name: expected a number, got a string", [&] { reader.optionalWholeNumber("name"); }},
        {"doc.count: expected a bool, got an integer", [&] { reader.boolOr("count", false); }},
        {"doc.name: expected an array, got a string", [&] { reader.requiredArray("name"); }},
        {"doc.mixed: expected an array of strings, got an integer", [&] { reader.requiredStringList("mixed"); }},
        {"list: expected an object, got an array", [&] { JsonReader(sample["list"], QStringLiteral("list")); }},
    };
    for (const auto &[message, read] : faults) {
        try {
            read();
            // Without this a read that wrongly succeeds would pass unnoticed, since the text is
            // compared only in the catch.
            ADD_FAILURE() << "no error for " << message;
        } catch (const marvu::JsonTypeError &error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

}  // namespace
