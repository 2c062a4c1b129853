/*
 * Runs expression texts through the parser and evaluator and checks the values that come out.
 * Table rows pair a text with a dictionary and an expected value, and shared helpers parse,
 * evaluate and compare them. A counting clock passed to evaluate shows whether now() was reached,
 * which the result alone would not tell. The other tests call the rules for truthiness, field
 * lookup and ordering directly, without parsing.
 */
#include "ExpressionTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace ExpressionTest;
using Kind = FrontMatterValue::Kind;

struct EvaluationCase {
    const char* text;
    // {} leaves every name missing, and a missing name evaluates to null rather than failing.
    FrontMatter context;
    FrontMatterValue expected;
};

FrontMatterValue evaluated(const char* text, const FrontMatter& dict)
{
    const std::optional<Expression> tree = ExpressionParser::parse(QString::fromUtf8(text));
    // A text that does not parse gives this marker string, so the row fails with its text printed
    // instead of reading an empty optional.
    return tree ? tree->evaluate(dict) : str("<no tree>");
}

void checkEvaluations(const std::vector<EvaluationCase>& cases)
{
    for (const EvaluationCase& c : cases) {
        const FrontMatterValue actual = evaluated(c.text, c.context);
        EXPECT_TRUE(actual.isSame(c.expected)) << c.text << " gave " << describe(actual) << ", expected "
                                               << describe(c.expected);
    }
}

TEST(Expression, EvaluatesTheDocumentedCases)
{
    // Some rows pin a limit. min(3, 1, 0) is 1, so the third argument has no effect. With rating
    // stored as the real 4, rating == 4 is false while rating >= 4 is true: equality minds the
    // kind of number, order does not. contains ignores case inside a text (WORK in Homework) but
    // wants the exact element in an array (Work is not work).
    checkEvaluations({
        {"missing", {}, null()},
        {"missing == null", {}, flag(true)},
        {"missing + 'x'", {}, str("x")},
        {"count(missing)", {}, integer(0)},
        {"1 + 2", {}, integer(3)},
        {"1 + 2.5", {}, real(3.5)},
        {"7 / 2", {}, real(3.5)},
        {"6 / 3", {}, real(2)},
        {"7 % 0", {}, null()},
        {"7.5 % 2", {}, null()},
        {"-7 % 3", {}, integer(-1)},
        {"'a' + 1", {}, str("a1")},
        {"true + 1", {}, str("true1")},
        {"'abc' - 1", {}, null()},
        {"'a' * 2", {}, null()},
        {"-'x'", {}, null()},
        {"!0", {}, flag(true)},
        {"!''", {}, flag(true)},
        {"not null", {}, flag(true)},
        {"!'0'", {}, flag(false)},
        {"rating == 4", context({{"rating", real(4)}}), flag(false)},
        {"rating >= 4", context({{"rating", real(4)}}), flag(true)},
        {"'file10' > 'file9'", {}, flag(true)},
        {"tags contains 'Work'", context({{"tags", array({str("work")})}}), flag(false)},
        {"title contains 'WORK'", context({{"title", str("Homework")}}), flag(true)},
        {"name startsWith 'a'", context({{"name", str("Anna")}}), flag(false)},
        {"min(3, 1, 0)", {}, integer(1)},
        {"max('b', 'a')", {}, str("b")},
        {"min(1, x)", context({{"x", real(1)}}), real(1)},
        {"min(1, 1.0)", {}, integer(1)},
        {"default('', 'x')", {}, str("")},
        {"default(null, 'x')", {}, str("x")},
        {"default('x')", {}, null()},
        {"count('h\u00E9llo')", {}, integer(5)},
        {"join(tags, ' / ')", context({{"tags", array({str("a"), str("b")})}}), str("a / b")},
        {"join('abc')", {}, str("")},
        {"upper(5)", {}, null()},
        {"format(3.14159, '%.2f')", {}, str("3.14159")},
        {"this.title", context({{"this", dict({{"title", str("T")}})}}), str("T")},
        {"items.0", context({{"items", array({str("a")})}}), null()},
        {"a or b", context({{"a", str("x")}}), flag(true)},
        {"a and b", context({{"a", str("x")}, {"b", integer(2)}}), flag(true)},
    });
}

TEST(Expression, TernaryEvaluatesOnlyTheChosenBranch)
{
    // In the last row a is missing, so it is null and falsy; the part after the first colon runs,
    // c is true and d gives D.
    checkEvaluations({
        {"a ? 'yes' : 'no'", context({{"a", integer(1)}}), str("yes")},
        {"a ? 'yes' : 'no'", context({{"a", integer(0)}}), str("no")},
        {"a ? b : c ? d : e", context({{"c", flag(true)}, {"d", str("D")}}), str("D")},
    });
    int calls = 0;
    // now() takes its time from this clock, so calls counts how often it was really evaluated.
    const ExpressionClock counting = [&calls] {
        ++calls;
        return QDateTime::currentDateTime();
    };
    const std::optional<Expression> tree = ExpressionParser::parse(QStringLiteral("flag ? 1 : now()"));
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->evaluate(context({{"flag", flag(true)}}), counting).isSame(integer(1)));
    // The clock is read only by the branch not taken.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tree->evaluate(context({{"flag", flag(false)}}), counting).kind(), Kind::date);
    EXPECT_EQ(calls, 1);
}

TEST(Expression, AndOrShortCircuit)
{
    int calls = 0;
    const ExpressionClock counting = [&calls] {
        ++calls;
        return QDateTime::currentDateTime();
    };
    // In each text the left operand settles the answer. The result is a bool even for 1 || now(),
    // where that operand is a number.
    for (const char* text : {"true or now()", "false and now()", "1 || now()", "0 && now()"}) {
        const std::optional<Expression> tree = ExpressionParser::parse(QString::fromUtf8(text));
        ASSERT_TRUE(tree) << text;
        EXPECT_EQ(tree->evaluate({}, counting).kind(), Kind::bool_) << text;
    }
    EXPECT_EQ(calls, 0);
    // Here the left side leaves the answer open, so the right side must run. Without this case, a
    // now() that never read the clock would pass the check above.
    const std::optional<Expression> both = ExpressionParser::parse(QStringLiteral("true and now()"));
    EXPECT_TRUE(both->evaluate({}, counting).isSame(flag(true)));
    EXPECT_EQ(calls, 1);
}

TEST(Expression, Truthiness)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A number is falsy only at zero: -0.0 equals 0.0, while NaN equals nothing and is truthy.
    // Texts and containers go by emptiness, not content, so "0" and a list holding null are
    // truthy.
    const struct {
        FrontMatterValue value;
        bool truthy;
    } cases[] = {
        {str(""), false},
        {str("0"), true},
        {str(" "), true},
        {integer(0), false},
        {integer(-1), true},
        {real(0.0), false},
        {real(-0.0), false},
        {real(0.5), true},
        {real(nan), true},
        {flag(false), false},
        {flag(true), true},
        {date(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)), true},
        {array({}), false},
        {array({null()}), true},
        {dict({}), false},
        {dict({{"a", null()}}), true},
        {null(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expression::isTruthy(c.value), c.truthy) << describe(c.value);
}

TEST(Expression, FieldPaths)
{
    const FrontMatter dictionary = context({
        {"title", str("Plan")},
        {"author", dict({{"name", str("Ann")}, {"address", dict({{"city", str("Oslo")}})}})},
        {"@index", integer(2)},
        {"a.b", str("whole key")},
        {"a", dict({{"b", str("nested")}})},
        {"list", array({dict({{"x", integer(1)}})})},
        {"caf\u00E9", str("composed")},
    });
    // nullopt means nothing was found, as opposed to a null value. A whole key takes precedence,
    // so a.b does not reach the b nested in a. Empty parts between names are dropped: author..name
    // finds Ann. Arrays and texts cannot be stepped into, so list.0.x and title.length find
    // nothing.
    const struct {
        const char* path;
        std::optional<FrontMatterValue> expected;
    } cases[] = {
        {"title", str("Plan")},
        {"author.name", str("Ann")},
        {"author.address.city", str("Oslo")},
        {"author..name", str("Ann")},
        {".author.name.", str("Ann")},
        {"author.missing", std::nullopt},
        {"title.length", std::nullopt},
        {"@index", integer(2)},
        {"a.b", str("whole key")},
        {"list.0.x", std::nullopt},
        {"missing", std::nullopt},
        {".title", std::nullopt},
        {"cafe\u0301", str("composed")},
    };
    for (const auto& c : cases) {
        const std::optional<FrontMatterValue> actual = Expression::resolveFieldPath(QString::fromUtf8(c.path), dictionary);
        // Past this line a found value implies an expected one, which makes *c.expected below
        // valid.
        ASSERT_EQ(actual.has_value(), c.expected.has_value()) << c.path;
        if (actual) {
            EXPECT_TRUE(actual->isSame(*c.expected)) << c.path << " gave " << describe(*actual);
        }
    }
}

TEST(Expression, OrderingOfValues)
{
    const QDateTime early = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The largest integer and the one before it round to the same double, so telling them apart
    // needs an integer comparison. NaN against a number counts as equivalent, as weak_ordering has
    // no unordered result. apple sorts before Banana although B has the lower character code.
    const struct {
        FrontMatterValue a;
        FrontMatterValue b;
        std::weak_ordering expected;
    } cases[] = {
        {integer(1), integer(2), std::weak_ordering::less},
        {integer(2), real(1.5), std::weak_ordering::greater},
        {integer(1), real(1.0), std::weak_ordering::equivalent},
        {real(nan), integer(5), std::weak_ordering::equivalent},
        {integer(std::numeric_limits<qint64>::max()), integer(std::numeric_limits<qint64>::max() - 1),
         std::weak_ordering::greater},
        {str("file9"), str("file10"), std::weak_ordering::less},
        {str("apple"), str("Banana"), std::weak_ordering::less},
        {date(early), date(early.addSecs(1)), std::weak_ordering::less},
        {flag(false), flag(true), std::weak_ordering::less},
        // Mixed kinds compare their text forms: "10" against "9" by digit value.
        {str("9"), integer(10), std::weak_ordering::less},
        {null(), str("a"), std::weak_ordering::less},
        {array({integer(2)}), array({integer(10)}), std::weak_ordering::less},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expression::compare(c.a, c.b), c.expected) << describe(c.a) << " vs " << describe(c.b);
}

} // namespace
