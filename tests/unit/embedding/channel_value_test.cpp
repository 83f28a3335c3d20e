/*
 * Checks the value type that channel messages carry and the ordered map built from it. The first
 * group of tests goes through kind, accessors and equality; the second goes through inserting,
 * finding and comparing map entries. Equality is strict about kind at each level, while the order
 * of map entries does not count towards it, although the map does remember that order.
 */
#include <embedding/channel_value.h>

#include <gtest/gtest.h>

namespace marvu {
namespace {

using Kind = ChannelValue::Kind;

TEST(ChannelValue, EachKindAnswersOnlyItsOwnAccessor)
{
    // Null has two rows because default construction and nullptr have to end in the same kind.
    const struct {
        ChannelValue value;
        Kind kind;
    } rows[] = {
        {ChannelValue(), Kind::null},
        {ChannelValue(nullptr), Kind::null},
        {ChannelValue(true), Kind::boolean},
        {ChannelValue(qint32(7)), Kind::int32},
        {ChannelValue(qint64(7)), Kind::int64},
        {ChannelValue(7.0), Kind::float64},
        {ChannelValue("7"), Kind::text},
        {ChannelValue(ChannelList{}), Kind::list},
        {ChannelValue(ChannelMap{}), Kind::map},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        const ChannelValue &value = row.value;
        EXPECT_EQ(value.kind(), row.kind);
        EXPECT_EQ(value.isNull(), row.kind == Kind::null);
        // Comparing both sides as booleans tests the refusals too: in the int32 row asInt32 must
        // answer, while asInt64 and asDouble must return null although 7 would fit them.
        EXPECT_EQ(value.asBool() != nullptr, row.kind == Kind::boolean);
        EXPECT_EQ(value.asInt32() != nullptr, row.kind == Kind::int32);
        EXPECT_EQ(value.asInt64() != nullptr, row.kind == Kind::int64);
        EXPECT_EQ(value.asDouble() != nullptr, row.kind == Kind::float64);
        EXPECT_EQ(value.asText() != nullptr, row.kind == Kind::text);
        EXPECT_EQ(value.asList() != nullptr, row.kind == Kind::list);
        EXPECT_EQ(value.asMap() != nullptr, row.kind == Kind::map);
    }
}

TEST(ChannelValue, NumbersOfDifferentKindsAreNotEqual)
{
    // Equality looks at the kind before the number, so the same 1 held as int32, int64, double or
    // text gives four unequal values.
    EXPECT_NE(ChannelValue(qint32(1)), ChannelValue(qint64(1)));
    EXPECT_NE(ChannelValue(qint32(1)), ChannelValue(1.0));
    EXPECT_NE(ChannelValue(qint32(1)), ChannelValue("1"));
    EXPECT_NE(ChannelValue(false), ChannelValue());
    EXPECT_EQ(ChannelValue(qint64(1) << 40), ChannelValue(qint64(1) << 40));
}

TEST(ChannelValue, StringLiteralBecomesUtf8TextNotBool)
{
    // A string literal decays to a pointer, and C++ prefers the built-in pointer-to-bool
    // conversion to a user-defined one to QString. Without a constructor taking the literal
    // itself, this value would silently be true.
    const ChannelValue value("vpn_disconnected \u00e9\u4e2d");
    ASSERT_NE(value.asText(), nullptr);
    EXPECT_EQ(*value.asText(), QString::fromUtf8("vpn_disconnected \u00e9\u4e2d"));
}

TEST(ChannelMap, KeepsFirstInsertionOrderAndReplacesInPlace)
{
    ChannelMap map{{"tun2socksPath", "/opt/marvu/tun2socks"}, {"vpsIp", "203.0.113.7"}};
    map.insert("splitMode", "off");
    // A second insert of vpsIp overwrites the value where it stands, so the key stays second. The
    // new value is null, which find must still report as present, unlike a missing key.
    map.insert("vpsIp", ChannelValue());

    QStringList keys;
    for (const ChannelMapEntry &entry : map.entries())
        keys.append(entry.key);
    EXPECT_EQ(keys, (QStringList{"tun2socksPath", "vpsIp", "splitMode"}));
    ASSERT_NE(map.find("vpsIp"), nullptr);
    EXPECT_TRUE(map.find("vpsIp")->isNull());
    EXPECT_EQ(map.find("missing"), nullptr);
}

TEST(ChannelMap, EqualityIgnoresOrderButNotValues)
{
    // a and b differ only in entry order. c differs from a only inside the nested list, int32 2
    // against int64 2, so the comparison has to descend into lists and keep kinds apart there.
    const ChannelMap a{{"x", qint32(1)}, {"y", ChannelList{"u", qint64(2)}}};
    const ChannelMap b{{"y", ChannelList{"u", qint64(2)}}, {"x", qint32(1)}};
    const ChannelMap c{{"x", qint32(1)}, {"y", ChannelList{"u", qint32(2)}}};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, (ChannelMap{{"x", qint32(1)}}));
}

}  // namespace
}  // namespace marvu
