/*
 * Checks the functions an expression can call, mainly through Expression::evaluateFunction. Tables
 * list a name, arguments and the value expected, and checkFunctions compares them with isSame.
 * Arguments of the wrong kind or missing ones give a plain value, often null, and surplus ones are
 * ignored. The functions today and now take their time from a clock passed in, so tests can fix
 * it. Date arithmetic is tested on the local wall clock, and the tests that depend on daylight
 * saving time run again under fixed zones.
 */
#include "ExpressionTestValues.h"
#include "Support/ZoneChildren.h"

#include "MirelNotesCore/Markdown/FrontMatterParser.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace ExpressionTest;
using Kind = FrontMatterValue::Kind;

// One call: the function's name, its arguments in order and the value it must give.
struct FunctionCase {
    const char* name;
    QList<FrontMatterValue> arguments;
    FrontMatterValue expected;
};

// Runs every case with the same clock. Tables that do not read the time leave the clock out.
void checkFunctions(const std::vector<FunctionCase>& cases, const ExpressionClock& clock = {})
{
    for (const FunctionCase& c : cases) {
        const FrontMatterValue actual = Expression::evaluateFunction(QString::fromUtf8(c.name), c.arguments, clock);
        // The arguments are written out beforehand so that a failure shows the whole call.
        std::string arguments;
        for (const FrontMatterValue& argument : c.arguments)
            arguments += describe(argument) + "; ";
        EXPECT_TRUE(actual.isSame(c.expected)) << c.name << "(" << arguments << ") gave " << describe(actual)
                                               << ", expected " << describe(c.expected);
    }
}

const QDateTime instant = QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::UTC);

TEST(ExpressionFunctions, TextAndCollectionFunctions)
{
    // The null at the end is an element like the others: count includes it, and join gives it an
    // empty text after the last separator.
    const FrontMatterValue tags = array({str("a"), integer(2), null()});
    // Text is counted in characters as a reader sees them, so a letter with a combining accent or
    // a family emoji joined from three people is 1. A separator of 0 is turned into text: "a",
    // "0", "2", "0" and an empty end make "a020". Only null makes default fall back, not an empty
    // string or 0. The functions min and max look at two arguments, so 3, 1, 0 gives 1, and on a
    // tie they give the second. Digits in text compare as numbers, which puts file9 before file10.
    checkFunctions({
        {"count", {}, integer(0)},
        {"count", {tags}, integer(3)},
        {"count", {array({})}, integer(0)},
        {"count", {str("")}, integer(0)},
        {"count", {str("h\u00E9llo")}, integer(5)},
        {"count", {str("he\u0301llo")}, integer(5)},
        {"count", {str("\U0001F44D\U0001F3FD!")}, integer(2)},
        {"count", {str("\U0001F468\u200D\U0001F469\u200D\U0001F467")}, integer(1)},
        {"count", {integer(12345)}, integer(0)},
        {"count", {dict({{"a", integer(1)}})}, integer(0)},
        {"count", {tags, str("ignored")}, integer(3)},
        {"join", {}, str("")},
        {"join", {tags}, str("a, 2, ")},
        {"join", {tags, str(" / ")}, str("a / 2 / ")},
        {"join", {tags, integer(0)}, str("a020")},
        {"join", {array({})}, str("")},
        {"join", {str("abc")}, str("")},
        {"upper", {str("stra\u00DFe")}, str("STRASSE")},
        {"upper", {integer(5)}, null()},
        {"upper", {}, null()},
        {"lower", {str("\u00C9COLE")}, str("\u00E9cole")},
        {"lower", {flag(true)}, null()},
        {"lower", {}, null()},
        {"default", {str(""), str("x")}, str("")},
        {"default", {null(), str("x")}, str("x")},
        {"default", {integer(0), str("x")}, integer(0)},
        {"default", {str("x")}, null()},
        {"default", {}, null()},
        {"min", {}, null()},
        {"min", {str("only")}, str("only")},
        {"min", {integer(3), integer(1), integer(0)}, integer(1)},
        {"min", {integer(1), real(1)}, real(1)},
        {"min", {str("file10"), str("file9")}, str("file9")},
        {"max", {}, null()},
        {"max", {str("b"), str("a")}, str("b")},
        {"max", {integer(1), real(1)}, real(1)},
        {"max", {null(), integer(0)}, integer(0)},
        {"abs", {}, null()},
        {"abs", {str("-1")}, null()},
        {"format", {}, null()},
        {"format", {real(3.14159), str("%.2f")}, str("3.14159")},
        {"format", {integer(7)}, str("7")},
        {"format", {null()}, str("")},
        {"format", {date(instant)}, str("2024-03-05T09:30:00Z")},
        {"format", {date(instant), integer(1)}, str("2024-03-05T09:30:00Z")},
        {"Count", {tags}, null()},
        {"unknown", {integer(1)}, null()},
        {"", {}, null()},
    });
}

QDateTime fixedClock()
{
    return instant;
}

TEST(ExpressionFunctions, TodayAndNowReadTheClock)
{
    // The expected midnight belongs to the date that the instant has in the local zone. It is
    // worked out in the same zone, so the test holds wherever it runs.
    const QDateTime localMidnight = instant.toLocalTime().date().startOfDay();
    checkFunctions(
        {
            {"now", {}, date(instant)},
            {"now", {integer(1)}, date(instant)},
            {"today", {}, date(localMidnight)},
            {"today", {str("ignored")}, date(localMidnight)},
        },
        fixedClock);
    // Years the date-only reading does not take give null, as does no time.
    const QDateTime farFuture(QDate(12000, 1, 1), QTime(12, 0), Qt::UTC);
    EXPECT_TRUE(Expression::evaluateFunction(QStringLiteral("today"), {}, [&] { return farFuture; }).isNull());
    EXPECT_TRUE(Expression::evaluateFunction(QStringLiteral("today"), {}, [] { return QDateTime(); }).isNull());
    EXPECT_TRUE(Expression::evaluateFunction(QStringLiteral("now"), {}, [] { return QDateTime(); }).isNull());
    // The system clock when none is given.
    const QDateTime before = QDateTime::currentDateTime();
    // Called without a clock, so the result has to come from the system's time.
    const FrontMatterValue now = Expression::evaluateFunction(QStringLiteral("now"), {});
    ASSERT_EQ(now.kind(), Kind::date);
    // The comparison value was read first, so the function's time can be the same or later but not
    // earlier.
    EXPECT_GE(*now.dateValue(), before);
}

TEST(ExpressionFunctions, DateAddArguments)
{
    const QDateTime start = QDateTime(QDate(2024, 3, 5), QTime(9, 30)); // local wall clock
    const FrontMatterValue day = date(start);
    // The number is always in days; a third argument such as "month" changes nothing. 5 March 2024
    // is day 65 of the year, so going back 65 days ends on 31 December 2023. The count must be an
    // integer: even 1.0 gives null, and so does a date given as text.
    checkFunctions({
        {"dateAdd", {day, integer(1)}, date(QDateTime(QDate(2024, 3, 6), QTime(9, 30)))},
        {"dateAdd", {day, integer(-1)}, date(QDateTime(QDate(2024, 3, 4), QTime(9, 30)))},
        {"dateAdd", {day, integer(-65)}, date(QDateTime(QDate(2023, 12, 31), QTime(9, 30)))},
        {"dateAdd", {day, integer(0)}, day},
        {"dateAdd", {day, integer(1), str("month")}, date(QDateTime(QDate(2024, 3, 6), QTime(9, 30)))},
        {"dateAdd", {day, integer(36525)}, date(QDateTime(QDate(2024, 3, 5).addDays(36525), QTime(9, 30)))},
        {"dateAdd", {day, real(1.5)}, null()},
        {"dateAdd", {day, real(1)}, null()},
        {"dateAdd", {day, str("1")}, null()},
        {"dateAdd", {day, null()}, null()},
        {"dateAdd", {str("2024-03-05"), integer(1)}, null()},
        {"dateAdd", {day}, null()},
        {"dateAdd", {}, null()},
        // Past the calendar's reach there is no date (Qt would give 1969).
        {"dateAdd", {day, integer(1'000'000'000'000LL)}, null()},
        {"dateAdd", {day, integer(-1'000'000'000'000LL)}, null()},
        {"dateAdd", {day, integer(std::numeric_limits<qint64>::max())}, null()},
        {"dateAdd", {day, integer(std::numeric_limits<qint64>::min())}, null()},
    });
}

// The result is the first date minus the second, so swapping them changes the sign. Text that
// looks like a date is not read as one and gives null.
TEST(ExpressionFunctions, DateDiffArguments)
{
    const FrontMatterValue a = date(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
    const FrontMatterValue b = date(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    checkFunctions({
        {"dateDiff", {a, b}, integer(5)},
        {"dateDiff", {b, a}, integer(-5)},
        {"dateDiff", {a, a}, integer(0)},
        {"dateDiff", {a, b, integer(9)}, integer(5)},
        {"dateDiff", {a}, null()},
        {"dateDiff", {a, str("2024-03-05")}, null()},
        {"dateDiff", {integer(5), b}, null()},
        {"dateDiff", {}, null()},
    });
}

// Wall-clock days in whatever zone the process runs in; the test below runs
// them again under zones with DST.
struct DayCase {
    QDateTime a;
    QDateTime b;
    // The whole days from b to a, negative when a is the earlier one.
    qint64 days;
};

// Builds a time on the local wall clock, so the same case stands for different instants under
// different zones.
QDateTime local(int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

TEST(ExpressionZonedDates, WholeWallClockDays)
{
    ZoneChildren::currentZone();
    // Days are counted by the clock on the wall and not as 24 hours each. In Berlin 27 October
    // 2024 has 25 hours, so 24.5 hours pass between 00:00 and 23:30, and still no whole day
    // counts. Partial days are cut toward zero: from 6 March 12:00 back to 4 March 12:01 is one
    // minute short of two days and gives -1.
    const std::vector<DayCase> cases{
        // Across the spring change in Europe and America: 23-hour days count.
        {local(2024, 4, 1, 0), local(2024, 3, 31, 0), 1},
        {local(2024, 3, 31, 12), local(2024, 3, 30, 12), 1},
        {local(2024, 3, 11, 12), local(2024, 3, 10, 12), 1},
        // Across the autumn change: 25-hour days count once.
        {local(2024, 10, 28, 0), local(2024, 10, 27, 0), 1},
        {local(2024, 11, 4, 12), local(2024, 11, 3, 12), 1},
        {local(2024, 10, 27, 23, 30), local(2024, 10, 27, 0), 0},
        // Partial days do not count, either way round.
        {local(2024, 3, 5, 11, 59), local(2024, 3, 4, 12), 0},
        {local(2024, 3, 5, 12), local(2024, 3, 4, 12), 1},
        {local(2024, 3, 4, 12), local(2024, 3, 5, 11, 59), 0},
        {local(2024, 3, 4, 12), local(2024, 3, 5, 12), -1},
        {local(2024, 3, 4, 12, 1), local(2024, 3, 6, 12), -1},
        {local(2025, 1, 1, 0), local(2024, 1, 1, 0), 366},
    };
    for (const DayCase& c : cases) {
        const FrontMatterValue viaFunction = Expression::evaluateFunction(QStringLiteral("dateDiff"), {date(c.a), date(c.b)});
        // The minus operator between two dates must follow the same rules as dateDiff, so every
        // case goes through both.
        const FrontMatterValue viaOperator = Expression::applyBinary(date(c.a), BinaryOp::sub, date(c.b));
        EXPECT_TRUE(viaFunction.isSame(integer(c.days))) << c.a.toString().toStdString() << " - "
                                                         << c.b.toString().toStdString() << " gave "
                                                         << describe(viaFunction);
        EXPECT_TRUE(viaOperator.isSame(viaFunction));
    }
}

TEST(ExpressionZonedDates, DateAddKeepsTheWallClock)
{
    ZoneChildren::currentZone();
    // Each start lies one day before a clock change in Europe or America, so two days later is
    // past it. Adding 48 hours instead of two calendar days would give 11:00 or 13:00 in the zones
    // concerned.
    for (const QDateTime& start : {local(2024, 3, 30, 12), local(2024, 3, 9, 12), local(2024, 10, 26, 12),
                                   local(2024, 11, 2, 12)}) {
        const FrontMatterValue moved = Expression::evaluateFunction(QStringLiteral("dateAdd"), {date(start), integer(2)});
        ASSERT_EQ(moved.kind(), Kind::date);
        const QDateTime result = moved.dateValue()->toLocalTime();
        EXPECT_EQ(result.date(), start.date().addDays(2)) << start.toString().toStdString();
        EXPECT_EQ(result.time(), QTime(12, 0)) << start.toString().toStdString();
        // Given as UTC, the start is still counted in local days.
        const FrontMatterValue fromUtc = Expression::evaluateFunction(QStringLiteral("dateAdd"), {date(start.toUTC()), integer(2)});
        // This compares the moments, so the result passes whether it is held in UTC or in local
        // time.
        EXPECT_EQ(*fromUtc.dateValue(), *moved.dateValue());
    }
}

TEST(ExpressionZonedDates, TodayNearMidnight)
{
    const QByteArray zone = ZoneChildren::currentZone();
    // At this instant it is still 5 March in New York but already 6 March in Berlin and Kolkata.
    const QDateTime lateUtc(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC);
    const FrontMatterValue today = Expression::evaluateFunction(QStringLiteral("today"), {}, [&] { return lateUtc; });
    ASSERT_EQ(today.kind(), Kind::date);
    const QDateTime midnight = today.dateValue()->toLocalTime();
    EXPECT_EQ(midnight.time(), QTime(0, 0));
    EXPECT_EQ(midnight.date(), lateUtc.toLocalTime().date());
    // The same midnight written in UTC. In Berlin the local date is 6 March, and its midnight at
    // +01:00 is 23:00 UTC on 5 March; in Kolkata, at +05:30, it is 18:30 UTC.
    const struct {
        const char* zone;
        const char* utcText;
    } expected[] = {
        {"UTC", "2024-03-05T00:00:00Z"},
        {"Europe/Berlin", "2024-03-05T23:00:00Z"},
        {"America/New_York", "2024-03-05T05:00:00Z"},
        {"Asia/Kolkata", "2024-03-05T18:30:00Z"},
    };
    for (const auto& e : expected) {
        // Under a zone that is not listed just the general checks above apply.
        if (zone == e.zone) {
            EXPECT_EQ(today.asString().toStdString(), e.utcText);
        }
    }
    // today() - start and dateDiff agree on a past start.
    const FrontMatterValue start = date(lateUtc.addDays(-10));
    EXPECT_TRUE(Expression::applyBinary(today, BinaryOp::sub, start).isSame(
        Expression::evaluateFunction(QStringLiteral("dateDiff"), {today, start})));
}

TEST(ExpressionFunctions, DatesUnderFixedZones)
{
    // The filter picks the tests by their suite name, so a test that depends on the zone has to
    // belong to ExpressionZonedDates to be run here.
    ZoneChildren::runInZones("ExpressionZonedDates.*");
}

} // namespace
