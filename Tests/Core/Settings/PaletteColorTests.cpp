/*
 * Checks the four-component colour value: its factories, equality, JSON form and clamping. The
 * other tests lean on the equality operator, so one test changes a single component at a time to
 * show that none is left out. Reading JSON gives an empty optional unless all four components are
 * numbers, while clamping accepts any double, including NaN and the infinities.
 */
#include "MirelNotesCore/Settings/PaletteColor.h"
#include "PaletteColorPrinter.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

namespace {

QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(PaletteColor, FactoriesFillTheFieldsInOrder)
{
    // Four different values, so that two swapped components would show.
    const PaletteColor color = PaletteColor::rgba(0.1, 0.2, 0.3, 0.4);
    EXPECT_EQ(color.r, 0.1);
    EXPECT_EQ(color.g, 0.2);
    EXPECT_EQ(color.b, 0.3);
    EXPECT_EQ(color.a, 0.4);
    // The first argument goes to red, green and blue alike, the second to alpha.
    EXPECT_EQ(PaletteColor::white(0.7, 0.5), PaletteColor::rgba(0.7, 0.7, 0.7, 0.5));
}

TEST(PaletteColor, EqualityComparesEveryComponent)
{
    const PaletteColor base = PaletteColor::rgba(0.1, 0.2, 0.3, 0.4);
    EXPECT_NE(base, PaletteColor::rgba(0.5, 0.2, 0.3, 0.4));
    EXPECT_NE(base, PaletteColor::rgba(0.1, 0.5, 0.3, 0.4));
    EXPECT_NE(base, PaletteColor::rgba(0.1, 0.2, 0.5, 0.4));
    EXPECT_NE(base, PaletteColor::rgba(0.1, 0.2, 0.3, 0.5));
}

TEST(PaletteColor, JsonRoundTripsThroughCompactText)
{
    // 1.0 / 3.0 has no exact decimal form, so exact equality after the trip through text needs
    // enough digits to be written to restore the same double.
    const PaletteColor color = PaletteColor::rgba(0.72, 0.248, 1.0 / 3.0, 0.3);
    const QByteArray text = QJsonDocument(color.toJson()).toJson(QJsonDocument::Compact);
    EXPECT_EQ(PaletteColor::fromJson(QJsonDocument::fromJson(text).object()), color);
    EXPECT_EQ(color.toJson().keys(), (QStringList{"a", "b", "g", "r"}));
}

TEST(PaletteColor, JsonReadsNumbersAndIgnoresOtherKeys)
{
    // Whole numbers count as numbers too, and the extra name key does no harm.
    EXPECT_EQ(PaletteColor::fromJson(object(R"({"a":1,"b":0,"g":0.5,"r":0.25,"name":"x"})")),
              PaletteColor::rgba(0.25, 0.5, 0, 1));
}

TEST(PaletteColor, JsonNeedsAllFourNumbers)
{
    // The first four rows each leave out one component, and the next four each give one component
    // a wrong type: text, boolean, null and array. Nothing is converted, so "0.1" in quotes is not
    // a number, and a missing alpha does not default to 1.
    const std::vector<const char*> unreadable{
        R"({"r":0.1,"g":0.2,"b":0.3})",
        R"({"g":0.2,"b":0.3,"a":1})",
        R"({"r":0.1,"b":0.3,"a":1})",
        R"({"r":0.1,"g":0.2,"a":1})",
        R"({"r":"0.1","g":0.2,"b":0.3,"a":1})",
        R"({"r":0.1,"g":true,"b":0.3,"a":1})",
        R"({"r":0.1,"g":0.2,"b":null,"a":1})",
        R"({"r":0.1,"g":0.2,"b":0.3,"a":[1]})",
        R"({})",
    };
    for (const char* json : unreadable) {
        SCOPED_TRACE(json);
        EXPECT_EQ(PaletteColor::fromJson(object(json)), std::nullopt);
    }
}

} // namespace

namespace {

TEST(PaletteColor, ClampedLimitsEachComponentAndTakesNaNAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        PaletteColor input;
        PaletteColor expected;
    };
    // Values inside 0 to 1 stay as they are, and the infinities go to the nearer end. NaN needs
    // its own treatment because every ordered comparison with it is false. The expected side holds
    // 0 there, since NaN would not even equal itself.
    const std::vector<Row> rows{
        {PaletteColor::rgba(0.2, 0.4, 0.6, 0.8), PaletteColor::rgba(0.2, 0.4, 0.6, 0.8)},
        {PaletteColor::rgba(-0.5, 1.5, 0, 1), PaletteColor::rgba(0, 1, 0, 1)},
        {PaletteColor::rgba(nan, 0.3, nan, nan), PaletteColor::rgba(0, 0.3, 0, 0)},
        {PaletteColor::rgba(inf, -inf, 0.5, 2), PaletteColor::rgba(1, 0, 0.5, 1)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.input.clamped(), row.expected);
}

} // namespace
