#include "FrontMatterTestValues.h"
#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Kind = FrontMatterValue::Kind;

using FrontMatterTest::str;

const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(FrontMatterValue, Equality)
{
    const QDateTime instant(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
    const QDateTime sameInstantElsewhere = instant.toOffsetFromUtc(5 * 3600);
    struct Case {
        const char* name;
        FrontMatterValue a;
        FrontMatterValue b;
        bool equal;
        bool same;
    };
    const std::vector<Case> cases{
        {"int and double", FrontMatterValue::fromInt(1), FrontMatterValue::fromDouble(1), false, false},
        {"ints", FrontMatterValue::fromInt(1), FrontMatterValue::fromInt(1), true, true},
        {"NaN", FrontMatterValue::fromDouble(nan), FrontMatterValue::fromDouble(nan), false, true},
        {"signed zeros", FrontMatterValue::fromDouble(0.0), FrontMatterValue::fromDouble(-0.0), true, false},
        {"dates as instants", FrontMatterValue::fromDate(instant), FrontMatterValue::fromDate(sameInstantElsewhere), true, true},
        {"composed strings", str("é"), str("e\u0301"), true, true},
        {"different strings", str("a"), str("b"), false, false},
        {"null", FrontMatterValue(), FrontMatterValue(), true, true},
        {"null and empty string", FrontMatterValue(), str(""), false, false},
        {"bools", FrontMatterValue::fromBool(true), FrontMatterValue::fromBool(false), false, false},
        {"arrays by element", FrontMatterValue::fromArray({str("a")}), FrontMatterValue::fromArray({str("a"), str("b")}), false, false},
        {"arrays with NaN", FrontMatterValue::fromArray({FrontMatterValue::fromDouble(nan)}),
         FrontMatterValue::fromArray({FrontMatterValue::fromDouble(nan)}), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        EXPECT_EQ(c.a.isSame(c.b), c.same) << c.name;
    }
}

TEST(FrontMatterValue, Accessors)
{
    const FrontMatterValue number = FrontMatterValue::fromInt(7);
    EXPECT_EQ(number.kind(), Kind::int_);
    EXPECT_EQ(number.intValue(), 7);
    EXPECT_EQ(number.doubleValue(), 7.0);
    EXPECT_FALSE(number.stringValue());
    EXPECT_FALSE(number.isNull());
    EXPECT_FALSE(FrontMatterValue::fromDouble(2.5).intValue());
    EXPECT_FALSE(str("true").boolValue());
    EXPECT_TRUE(FrontMatterValue().isNull());
    EXPECT_FALSE(str("").isNull());
    EXPECT_FALSE(FrontMatterValue::fromArray({}).dictValue());
}

TEST(FrontMatterValue, AsStringOfEveryCase)
{
    FrontMatter nested;
    nested.insert(QStringLiteral("b"), FrontMatterValue::fromInt(2));
    nested.insert(QStringLiteral("a"), FrontMatterValue::fromArray({str("x"), FrontMatterValue()}));
    struct Case {
        FrontMatterValue value;
        const char* text;
    };
    const std::vector<Case> cases{
        {str("plain: text"), "plain: text"},
        {FrontMatterValue::fromInt(-42), "-42"},
        {FrontMatterValue::fromDouble(3), "3.0"},
        {FrontMatterValue::fromDouble(0.1), "0.1"},
        {FrontMatterValue::fromDouble(1e20), "1.0e+20"},
        {FrontMatterValue::fromDouble(nan), ".nan"},
        {FrontMatterValue::fromBool(false), "false"},
        {FrontMatterValue::fromDate(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 999), Qt::OffsetFromUTC, 3600)),
         "2024-03-05T09:20:30Z"},
        {FrontMatterValue::fromDate(QDateTime(QDate(5, 1, 2), QTime(3, 4, 5), Qt::UTC)), "0005-01-02T03:04:05Z"},
        {FrontMatterValue::fromArray({FrontMatterValue::fromInt(1), str("b"), FrontMatterValue::fromArray({})}), "[1, b, []]"},
        {FrontMatterValue::fromDict(nested), "{a: [x, ], b: 2}"},
        {FrontMatterValue::fromDict(FrontMatter()), "{}"},
        {FrontMatterValue(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.asString().toStdString(), std::string(c.text));
}

TEST(FrontMatterValue, DoubleTextRanges)
{
    struct Case {
        double number;
        const char* text;
    };
    const std::vector<Case> cases{
        {0.0, "0.0"}, {-0.0, "-0.0"}, {1.0, "1.0"}, {-12.0, "-12.0"}, {0.5, "0.5"}, {1e-4, "0.0001"},
        {9.99e-5, "9.99e-5"}, {1e15, "1000000000000000.0"}, {1e16, "1.0e+16"}, {1.5e300, "1.5e+300"},
        {1.0 / 3.0, "0.3333333333333333"}, {2.2250738585072014e-308, "2.2250738585072014e-308"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrontMatterValue::doubleText(c.number).toStdString(), std::string(c.text));
}

TEST(FrontMatter, KeysAreCharacters)
{
    FrontMatter dict;
    dict.insert(QString::fromUtf8("e\u0301"), FrontMatterValue::fromInt(1));
    dict.insert(QString::fromUtf8("é"), FrontMatterValue::fromInt(2));
    EXPECT_EQ(dict.size(), 1);
    EXPECT_EQ(dict.keys(), QStringList{QString::fromUtf8("e\u0301")});
    EXPECT_EQ(dict.value(QString::fromUtf8("e\u0301")), FrontMatterValue::fromInt(2));
    EXPECT_TRUE(dict.contains(QString::fromUtf8("é")));
    EXPECT_FALSE(dict.contains(QStringLiteral("e")));

    FrontMatter other;
    other.insert(QString::fromUtf8("é"), FrontMatterValue::fromInt(2));
    EXPECT_TRUE(dict == other);
    EXPECT_TRUE(dict.remove(QString::fromUtf8("é")));
    EXPECT_TRUE(dict.isEmpty());
    EXPECT_FALSE(dict.remove(QString::fromUtf8("é")));
    EXPECT_FALSE(dict == other);
}

// Built in one sort, a dictionary is the one inserting its entries in turn
// makes: keys in scalar order (a key above U+FFFF after one at U+E000), a
// key given twice (also in another composition) keeping its first spelling
// and its last value, and its entries in the same order.
TEST(FrontMatter, FromEntriesIsInsertingInTurn)
{
    const auto entry = [](const char* key, int value) {
        return FrontMatter::Entry{QString::fromUtf8(key), FrontMatterValue::fromInt(value)};
    };
    const std::vector<FrontMatter::Entries> cases{
        {},
        {entry("b", 1), entry("a", 2), entry("c", 3)},
        {entry("e\u0301", 1), entry("z", 2), entry("\u00e9", 3), entry("e\u0301", 4)},
        {entry("\U0001F600", 1), entry("\uE000", 2), entry("a", 3)},
        {entry("k", 1), entry("k", 2), entry("k", 3)},
    };
    for (const FrontMatter::Entries& entries : cases) {
        FrontMatter inTurn;
        for (const FrontMatter::Entry& each : entries)
            inTurn.insert(each.key, each.value);
        const FrontMatter sorted = FrontMatter::fromEntries(entries);
        EXPECT_TRUE(sorted.isSame(inTurn)) << entries.size() << " entries";
        EXPECT_EQ(sorted.keys(), inTurn.keys());
        EXPECT_EQ(sorted.isEmpty(), entries.isEmpty());
    }
    // A block of many keys, given in an order unlike the filing one.
    FrontMatter::Entries many;
    FrontMatter inTurn;
    for (int i = 0; i < 3000; ++i) {
        many.append({QStringLiteral("key%1").arg((i * 7919) % 3000), FrontMatterValue::fromInt(i)});
        inTurn.insert(many.last().key, many.last().value);
    }
    EXPECT_TRUE(FrontMatter::fromEntries(many).isSame(inTurn));
}

TEST(FrontMatter, EqualityComparesKeySetsAndValues)
{
    FrontMatter a;
    a.insert(QStringLiteral("x"), FrontMatterValue::fromInt(1));
    FrontMatter b;
    b.insert(QStringLiteral("y"), FrontMatterValue::fromInt(1));
    EXPECT_FALSE(a == b);
    b.remove(QStringLiteral("y"));
    b.insert(QStringLiteral("x"), FrontMatterValue::fromDouble(1));
    EXPECT_FALSE(a == b);
    b.insert(QStringLiteral("x"), FrontMatterValue::fromInt(1));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.value(QStringLiteral("missing")).has_value());
}

} // namespace
