/*
 * Runs tables of operands through Expression::applyBinary and compares each result with an
 * expected value. One table per operator family fixes what every operator gives for ints, doubles,
 * strings, dates, arrays, dicts, booleans and null, including the cases that end in null. The
 * shared operands are namespace constants, and the builders from ExpressionTestValues.h make the
 * rest. The last test goes to the edges of the 64-bit range and also covers unary minus and the
 * abs function, which take a different route from the binary operators.
 */
#include "ExpressionTestValues.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <limits>
#include <vector>

namespace {

using namespace ExpressionTest;

// One row, read as "left op right gives expected". Rows are filled by position, and three of the
// fields share a type, so reordering the fields would still compile while changing what the rows
// mean.
struct OperatorCase {
    FrontMatterValue left;
    BinaryOp op;
    FrontMatterValue right;
    FrontMatterValue expected;
};

// Evaluates every row, even after a failure, because EXPECT_TRUE does not leave the loop. isSame
// yields only a bool, so the message rebuilds the whole row from describe and the operator's raw
// value; without it a failure would not say which row it came from.
void checkOperators(const std::vector<OperatorCase>& cases)
{
    for (const OperatorCase& c : cases) {
        const FrontMatterValue actual = Expression::applyBinary(c.left, c.op, c.right);
        EXPECT_TRUE(actual.isSame(c.expected)) << describe(c.left) << " " << rawValue(c.op).toStdString() << " "
                                               << describe(c.right) << " gave " << describe(actual) << ", expected "
                                               << describe(c.expected);
    }
}

// Fixed to UTC so that the text form used in the concatenation row ends in Z on any machine. It
// must stay above aDate, which is built from it: namespace variables in one source file are
// initialized in order of definition.
const QDateTime noon = QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
// 7 and 2.5 are both exact in binary, so sums and products such as 9.5 and 17.5 can be compared
// without a tolerance.
const FrontMatterValue anInt = integer(7);
const FrontMatterValue aDouble = real(2.5);
const FrontMatterValue aString = str("ab");
const FrontMatterValue aBool = flag(true);
const FrontMatterValue aDate = date(noon);
const FrontMatterValue anArray = array({integer(1)});
const FrontMatterValue aDict = dict({{"a", integer(1)}});

constexpr qint64 maxInt = std::numeric_limits<qint64>::max();
constexpr qint64 minInt = std::numeric_limits<qint64>::min();
// One more than maxInt. A double holds this value exactly but cannot hold maxInt itself, which
// rounds up to it, so it is the expected result wherever an int operation just leaves the range at
// the top.
constexpr double twoTo63 = 9223372036854775808.0;

TEST(ExpressionOperators, ArithmeticByKind)
{
    // With two numbers, add is numeric, and one double makes the result a double. With any other
    // operand it joins the text forms, null counting as empty text, so null + 7 is "7". The other
    // operators give null for operands that are not numbers. Division gives a double even when it
    // comes out even (6 / 3 is 2.0), and null for a zero divisor of either sign. The remainder
    // needs two ints and takes the sign of the left one: -7 / 3 truncates to -2, which leaves -1.
    checkOperators({
        {anInt, BinaryOp::add, integer(2), integer(9)},
        {anInt, BinaryOp::add, aDouble, real(9.5)},
        {aDouble, BinaryOp::add, anInt, real(9.5)},
        {aString, BinaryOp::add, anInt, str("ab7")},
        {anInt, BinaryOp::add, aString, str("7ab")},
        {aBool, BinaryOp::add, aBool, str("truetrue")},
        {aDate, BinaryOp::add, anInt, str("2024-03-05T12:00:00Z7")},
        {anArray, BinaryOp::add, aString, str("[1]ab")},
        {aDict, BinaryOp::add, null(), str("{a: 1}")},
        {null(), BinaryOp::add, anInt, str("7")},
        {null(), BinaryOp::add, null(), str("")},
        {anInt, BinaryOp::sub, integer(9), integer(-2)},
        {aDouble, BinaryOp::sub, anInt, real(-4.5)},
        {aString, BinaryOp::sub, aString, null()},
        {aDate, BinaryOp::sub, anInt, null()},
        {anInt, BinaryOp::sub, aDate, null()},
        {null(), BinaryOp::sub, anInt, null()},
        {aBool, BinaryOp::sub, aBool, null()},
        {anInt, BinaryOp::mul, integer(-3), integer(-21)},
        {anInt, BinaryOp::mul, aDouble, real(17.5)},
        {aString, BinaryOp::mul, integer(2), null()},
        {anArray, BinaryOp::mul, anArray, null()},
        {anInt, BinaryOp::div, integer(2), real(3.5)},
        {integer(6), BinaryOp::div, integer(3), real(2)},
        {integer(0), BinaryOp::div, integer(5), real(0)},
        {anInt, BinaryOp::div, integer(0), null()},
        {anInt, BinaryOp::div, real(0.0), null()},
        {anInt, BinaryOp::div, real(-0.0), null()},
        {aDouble, BinaryOp::div, integer(-5), real(-0.5)},
        {aString, BinaryOp::div, integer(1), null()},
        {aDate, BinaryOp::div, integer(1), null()},
        {integer(-7), BinaryOp::mod, integer(3), integer(-1)},
        {integer(7), BinaryOp::mod, integer(-3), integer(1)},
        {integer(7), BinaryOp::mod, integer(0), null()},
        {real(7.5), BinaryOp::mod, integer(2), null()},
        {integer(7), BinaryOp::mod, real(2), null()},
        {aString, BinaryOp::mod, integer(2), null()},
    });
}

TEST(ExpressionOperators, EqualityAndOrderingByKind)
{
    // NaN is unequal even to itself, yet both >= and <= against 1 are expected to be true while <
    // is false. That fits reading >= as "not less" and <= as "not greater", so rewriting these as
    // "greater or equal" would break the rows.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Equality is strict about kind but ordering is not: int 1 == double 1 is false, while 4 >=
    // 4.0 is true. Strings match across composed and decomposed accents but not across case, and
    // "2" sorts before "10", which a plain character comparison would reverse. Dates compare as
    // instants, so the same moment at an offset of 3600 seconds is equal. Arrays and dicts are
    // compared by content, against separately built values.
    checkOperators({
        {integer(1), BinaryOp::eq, real(1), flag(false)},
        {integer(1), BinaryOp::neq, real(1), flag(true)},
        {str("\u00E9"), BinaryOp::eq, str("e\u0301"), flag(true)},
        {str("a"), BinaryOp::eq, str("A"), flag(false)},
        {str("1"), BinaryOp::eq, integer(1), flag(false)},
        {anArray, BinaryOp::eq, array({integer(1)}), flag(true)},
        {aDict, BinaryOp::eq, dict({{"a", integer(1)}}), flag(true)},
        {null(), BinaryOp::eq, null(), flag(true)},
        {null(), BinaryOp::eq, str(""), flag(false)},
        {aDate, BinaryOp::eq, date(noon.toTimeZone(QTimeZone(3600))), flag(true)},
        {real(nan), BinaryOp::eq, real(nan), flag(false)},
        {aBool, BinaryOp::eq, integer(1), flag(false)},
        {integer(3), BinaryOp::gt, real(2.5), flag(true)},
        {integer(2), BinaryOp::lt, integer(10), flag(true)},
        {str("2"), BinaryOp::lt, str("10"), flag(true)},
        {str("b"), BinaryOp::gt, str("A"), flag(true)},
        {aDate, BinaryOp::gt, date(noon.addSecs(-1)), flag(true)},
        {real(nan), BinaryOp::gte, integer(1), flag(true)},
        {real(nan), BinaryOp::lte, integer(1), flag(true)},
        {real(nan), BinaryOp::lt, integer(1), flag(false)},
        {integer(4), BinaryOp::gte, real(4), flag(true)},
        {integer(4), BinaryOp::lte, real(4), flag(true)},
        {null(), BinaryOp::lt, str("a"), flag(true)},
        {aBool, BinaryOp::gt, flag(false), flag(true)},
        // Mixed kinds by text form: "7" against "ab".
        {anInt, BinaryOp::lt, aString, flag(true)},
    });
}

TEST(ExpressionOperators, ContainmentAndAffixes)
{
    // An array looks for an equal element, so kind and case count: [1] contains neither "1" nor
    // 1.0. A string looks for text, ignores case and accepts a number, so "Version 12" contains
    // 12. The affix operators are stricter: they respect case and want strings on both sides. An
    // empty needle is not contained in "abc", yet "Anna" ends with it. Other left operands,
    // including a dict asked for one of its own keys, give false rather than null.
    checkOperators({
        {array({integer(1), str("x")}), BinaryOp::contains, integer(1), flag(true)},
        {array({integer(1)}), BinaryOp::contains, str("1"), flag(false)},
        {array({integer(1)}), BinaryOp::contains, real(1), flag(false)},
        {array({str("work")}), BinaryOp::contains, str("Work"), flag(false)},
        {str("Homework"), BinaryOp::contains, str("WORK"), flag(true)},
        {str("Version 12"), BinaryOp::contains, integer(12), flag(true)},
        {str("abc"), BinaryOp::contains, str(""), flag(false)},
        {str("caf\u00E9"), BinaryOp::contains, str("E\u0301"), flag(true)},
        {aDict, BinaryOp::contains, str("a"), flag(false)},
        {null(), BinaryOp::contains, null(), flag(false)},
        {integer(123), BinaryOp::contains, integer(2), flag(false)},
        {str("Anna"), BinaryOp::startsWith, str("A"), flag(true)},
        {str("Anna"), BinaryOp::startsWith, str("a"), flag(false)},
        {str("e\u0301t\u00E9"), BinaryOp::startsWith, str("\u00E9"), flag(true)},
        {str("\u00E9t\u00E9"), BinaryOp::endsWith, str("te\u0301"), flag(true)},
        {str("Anna"), BinaryOp::endsWith, str("NA"), flag(false)},
        {str("Anna"), BinaryOp::endsWith, str(""), flag(true)},
        {integer(123), BinaryOp::startsWith, integer(1), flag(false)},
        {str("123"), BinaryOp::startsWith, integer(1), flag(false)},
        {null(), BinaryOp::endsWith, str(""), flag(false)},
    });
}

TEST(ExpressionOperators, LogicalOperatorsGiveBooleans)
{
    // The result is a boolean and not one of the operands: "x" or null is true, not "x". Null, 0
    // and an empty array count as false; non-empty strings, arrays and dicts count as true.
    checkOperators({
        {str("x"), BinaryOp::or_, null(), flag(true)},
        {null(), BinaryOp::or_, integer(0), flag(false)},
        {null(), BinaryOp::or_, anArray, flag(true)},
        {str("x"), BinaryOp::and_, aDict, flag(true)},
        {str("x"), BinaryOp::and_, array({}), flag(false)},
    });
}

// Exact 64-bit results where they fit and the double result where they do
// not; nothing here may overflow a signed integer (the sanitizer build checks).
TEST(ExpressionOperators, IntegerLimits)
{
    // The rows come in pairs around the limit: 2^32 * 2^31 is 2^63 and turns into a double, while
    // 2^32 * -2^31 is exactly minInt and stays an int. 3037000499 is the largest int whose square
    // still fits. The rows with 2^53 + 1 catch a sum computed through double, which would lose the
    // last digit. minInt % -1 needs care because its quotient, 2^63, does not fit and the plain
    // C++ expression is undefined; the remainder expected is 0.
    checkOperators({
        {integer(maxInt), BinaryOp::add, integer(1), real(twoTo63)},
        {integer(maxInt), BinaryOp::add, integer(-1), integer(maxInt - 1)},
        {integer(minInt), BinaryOp::add, integer(-1), real(-twoTo63)},
        {integer(minInt), BinaryOp::add, integer(minInt), real(-2 * twoTo63)},
        {integer(minInt), BinaryOp::add, integer(maxInt), integer(-1)},
        {integer(9007199254740993LL), BinaryOp::add, integer(0), integer(9007199254740993LL)},
        {integer(9007199254740992LL), BinaryOp::add, integer(1), integer(9007199254740993LL)},
        {integer(minInt), BinaryOp::sub, integer(1), real(-twoTo63)},
        {integer(maxInt), BinaryOp::sub, integer(-1), real(twoTo63)},
        {integer(0), BinaryOp::sub, integer(minInt), real(twoTo63)},
        {integer(-1), BinaryOp::sub, integer(minInt), integer(maxInt)},
        {integer(maxInt), BinaryOp::mul, integer(2), real(2 * twoTo63)},
        {integer(minInt), BinaryOp::mul, integer(-1), real(twoTo63)},
        {integer(minInt), BinaryOp::mul, integer(1), integer(minInt)},
        {integer(4294967296LL), BinaryOp::mul, integer(2147483648LL), real(twoTo63)},
        {integer(4294967296LL), BinaryOp::mul, integer(-2147483648LL), integer(minInt)},
        {integer(3037000499LL), BinaryOp::mul, integer(3037000499LL), integer(9223372030926249001LL)},
        {integer(minInt), BinaryOp::mod, integer(-1), integer(0)},
        {integer(minInt), BinaryOp::mod, integer(1), integer(0)},
        {integer(minInt), BinaryOp::mod, integer(maxInt), integer(-1)},
        {integer(maxInt), BinaryOp::mod, integer(minInt), integer(maxInt)},
        {integer(minInt), BinaryOp::div, integer(-1), real(twoTo63)},
    });
    // Each operand is used twice, once for unary minus and once for abs called by name. The range
    // has one more negative value than positive, so minInt has no int counterpart and both results
    // become the double 2^63, while minInt + 1 still maps to maxInt. Operands that are not numbers
    // give null instead of being converted.
    const struct {
        FrontMatterValue operand;
        FrontMatterValue negated;
        FrontMatterValue absolute;
    } unary[] = {
        {integer(minInt), real(twoTo63), real(twoTo63)},
        {integer(maxInt), integer(-maxInt), integer(maxInt)},
        {integer(minInt + 1), integer(maxInt), integer(maxInt)},
        {integer(-5), integer(5), integer(5)},
        {integer(0), integer(0), integer(0)},
        {real(-2.5), real(2.5), real(2.5)},
        {real(-0.0), real(0.0), real(0.0)},
        {str("x"), null(), null()},
        {null(), null(), null()},
        {aDate, null(), null()},
    };
    for (const auto& c : unary) {
        EXPECT_TRUE(Expression::applyUnary(UnaryOp::negate, c.operand).isSame(c.negated)) << describe(c.operand);
        EXPECT_TRUE(Expression::evaluateFunction(QStringLiteral("abs"), {c.operand}).isSame(c.absolute))
            << describe(c.operand);
    }
}

} // namespace
