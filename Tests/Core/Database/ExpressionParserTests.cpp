/*
 * Feeds source text to ExpressionParser::parse and compares the outcome with a tree built by hand,
 * or with no tree at all. Most tests are tables run by checkParses, covering precedence, literals,
 * leftover tokens, ternaries, calls and rejected texts. They rest on Expression's operator==,
 * which has a test of its own near the end. Two more tests tie the operator enumerations to the
 * spellings the parser reads, and try generated texts around the depth limit.
 */
#include "ExpressionTestValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace ExpressionTest;
using ExpressionParser::parse;

// An empty expected value means that the text must give no tree. The optional also lets a row hold
// a plain Expression, which converts implicitly.
struct ParseCase {
    const char* text;
    std::optional<Expression> expected;
};

// A leading minus stays a node of its own: "-5" is negate over the literal 5. A row written with
// num(-5) would describe a different tree.
Expression neg(const Expression& operand)
{
    return Expression::unary(UnaryOp::negate, operand);
}

// Stands for both spellings, the word "not" and the sign "!", which give the same operator.
Expression notOf(const Expression& operand)
{
    return Expression::unary(UnaryOp::not_, operand);
}

// The ASSERT makes sure that both sides hold a tree, or neither does, before *c.expected is read.
// It leaves this function on a mismatch, so later rows of that table are not run; a tree of the
// wrong shape is only an EXPECT, and the loop goes on.
void checkParses(const std::vector<ParseCase>& cases)
{
    for (const ParseCase& c : cases) {
        const std::optional<Expression> actual = parse(QString::fromUtf8(c.text));
        ASSERT_EQ(actual.has_value(), c.expected.has_value()) << c.text;
        if (actual) {
            EXPECT_TRUE(*actual == *c.expected) << c.text;
        }
    }
}

TEST(ExpressionParser, PrecedenceAndAssociativity)
{
    // From loosest to tightest the rows show or, and, equality, then ordering together with
    // contains and the affix words, then sums, products and the unary operators. Binary operators
    // of one level group to the left: "10 - 4 - 3" is (10 - 4) - 3, which is 3, where grouping to
    // the right would give 9. So "a < b < c" compares the result of a < b with c and is no range
    // test.
    checkParses({
        {"1 + 2 * 3", bin(num(1), BinaryOp::add, bin(num(2), BinaryOp::mul, num(3)))},
        {"(1 + 2) * 3", bin(bin(num(1), BinaryOp::add, num(2)), BinaryOp::mul, num(3))},
        {"10 % 4 / 2", bin(bin(num(10), BinaryOp::mod, num(4)), BinaryOp::div, num(2))},
        {"10 - 4 - 3", bin(bin(num(10), BinaryOp::sub, num(4)), BinaryOp::sub, num(3))},
        {"status == 'done' and priority > 2 or urgent",
         bin(bin(bin(fld("status"), BinaryOp::eq, lit(str("done"))), BinaryOp::and_,
                 bin(fld("priority"), BinaryOp::gt, num(2))),
             BinaryOp::or_, fld("urgent"))},
        {"tags contains 'x' == true",
         bin(bin(fld("tags"), BinaryOp::contains, lit(str("x"))), BinaryOp::eq, lit(flag(true)))},
        {"a startsWith b endsWith c",
         bin(bin(fld("a"), BinaryOp::startsWith, fld("b")), BinaryOp::endsWith, fld("c"))},
        {"a < b < c", bin(bin(fld("a"), BinaryOp::lt, fld("b")), BinaryOp::lt, fld("c"))},
        {"a <= b >= c", bin(bin(fld("a"), BinaryOp::lte, fld("b")), BinaryOp::gte, fld("c"))},
        {"a == b != c", bin(bin(fld("a"), BinaryOp::eq, fld("b")), BinaryOp::neq, fld("c"))},
        {"a || b && c", bin(fld("a"), BinaryOp::or_, bin(fld("b"), BinaryOp::and_, fld("c")))},
        {"a + b < c * d", bin(bin(fld("a"), BinaryOp::add, fld("b")), BinaryOp::lt, bin(fld("c"), BinaryOp::mul, fld("d")))},
        {"-2 * 3", bin(neg(num(2)), BinaryOp::mul, num(3))},
        {"not a and b", bin(notOf(fld("a")), BinaryOp::and_, fld("b"))},
        {"2 - -3", bin(num(2), BinaryOp::sub, neg(num(3)))},
        {"!!a", notOf(notOf(fld("a")))},
        {"-!-x", neg(notOf(neg(fld("x"))))},
        {"x != y", bin(fld("x"), BinaryOp::neq, fld("y"))},
    });
}

TEST(ExpressionParser, LiteralsAndNames)
{
    // A number without a fraction becomes an int however it is written, so "3.0" is 3 and "007" is
    // 7. "1.2.3" ends after 1.2, and a string with no closing quote runs to the end of the text.
    // Keywords count only in lower case; True, NULL and And are field names. A dotted path is one
    // field, not a chain of lookups.
    checkParses({
        {"-5", neg(num(5))},
        {"3.0", num(3)},
        {"007", num(7)},
        {"3.5", lit(real(3.5))},
        {"1.2.3", lit(real(1.2))},
        {"'abc", lit(str("abc"))},
        {"'it\\'s'", lit(str("it's"))},
        {"true", lit(flag(true))},
        {"false", lit(flag(false))},
        {"null", lit(null())},
        {"True", fld("True")},
        {"NULL", fld("NULL")},
        {"And", fld("And")},
        {"@index", fld("@index")},
        {"this.title", fld("this.title")},
        {"a.b.c", fld("a.b.c")},
        {"today", fld("today")},
    });
}

TEST(ExpressionParser, IntegerLiteralsStopBelowTwoToThe63)
{
    // Literals pass through a double, and converting a double of 2^63 or more to qint64 is
    // undefined in C++, so such values have to stay doubles. Doubles just below 2^63 lie 1024
    // apart, which makes 2^63 - 1024 the last one that turns into an int. The minus sign is
    // applied afterwards, so even the text of minInt gives a negated double. Exponents are not
    // read: "1e5" is 1 followed by leftovers.
    checkParses({
        // 2^63 - 1 reads as the double 2^63: a double literal.
        {"9223372036854775807", lit(real(9223372036854775808.0))},
        {"9223372036854775808", lit(real(9223372036854775808.0))},
        // The largest double below 2^63 is still an int.
        {"9223372036854774784", num(9223372036854774784LL)},
        // Past 2^53 only double precision survives: 2^53 + 1 becomes 2^53.
        {"9007199254740993", num(9007199254740992LL)},
        {"-9223372036854775808", neg(lit(real(9223372036854775808.0)))},
        {"99999999999999999999", lit(real(1e20))},
        {"1e5", num(1)},
    });
    // A literal of 401 digits overflows to infinity, a double.
    const std::optional<Expression> huge = parse(QStringLiteral("1") + QString(400, u'0'));
    // 10^400 lies far beyond the largest finite double, about 1.8 * 10^308. The check has to stop
    // the test here, because the next line dereferences the result.
    ASSERT_TRUE(huge);
    EXPECT_TRUE(*huge == lit(real(std::numeric_limits<double>::infinity())));
}

TEST(ExpressionParser, LeftoverTokensAreIgnored)
{
    // Parsing stops at the first token that cannot continue the expression, and what was read so
    // far is the result. A missing closing parenthesis is tolerated as well. In "x ! = y" the
    // space splits the operator in two, so only x is left, and "f(1)(2)" keeps the first call
    // because a call's result cannot be called again.
    checkParses({
        {"a = b", fld("a")},
        {"x ! = y", fld("x")},
        {"a b", fld("a")},
        {"(1", num(1)},
        {"1 2 3", num(1)},
        {"f(1)(2)", call("f", {num(1)})},
        {"(a + b)(c)", bin(fld("a"), BinaryOp::add, fld("b"))},
        {"a ? b : c d", Expression::ternary(fld("a"), fld("b"), fld("c"))},
    });
}

TEST(ExpressionParser, TernaryNesting)
{
    // A ternary binds more loosely than or, so the whole of "a or b" is the condition. Either
    // branch may hold another ternary without parentheses, and a chain nests in the else branch,
    // like else-if.
    checkParses({
        {"a ? b : c", Expression::ternary(fld("a"), fld("b"), fld("c"))},
        {"a ? b : c ? d : e", Expression::ternary(fld("a"), fld("b"), Expression::ternary(fld("c"), fld("d"), fld("e")))},
        {"a ? b ? c : d : e", Expression::ternary(fld("a"), Expression::ternary(fld("b"), fld("c"), fld("d")), fld("e"))},
        {"a or b ? 1 : 2", Expression::ternary(bin(fld("a"), BinaryOp::or_, fld("b")), num(1), num(2))},
        {"(a ? b : c) + 1", bin(Expression::ternary(fld("a"), fld("b"), fld("c")), BinaryOp::add, num(1))},
    });
}

TEST(ExpressionParser, Calls)
{
    // Parentheses leave no node behind, so "(f)(x)" is the same call as "f(x)". Only a name can be
    // called: after the string 'f' the "(1)" is leftover text. The closing parenthesis may be
    // missing once an argument is complete.
    checkParses({
        {"today()", call("today", {})},
        {"f(1, 2", call("f", {num(1), num(2)})},
        {"(f)(x)", call("f", {fld("x")})},
        {"a.b(1)", call("a.b", {num(1)})},
        {"f(g(1), -x)", call("f", {call("g", {num(1)}), neg(fld("x"))})},
        {"f(a ? b : c, d)", call("f", {Expression::ternary(fld("a"), fld("b"), fld("c")), fld("d")})},
        {"-f(1)", neg(call("f", {num(1)}))},
        {"f(1) * 2", bin(call("f", {num(1)}), BinaryOp::mul, num(2))},
        {"'f'(1)", lit(str("f"))},
    });
}

TEST(ExpressionParser, TextsThatAreNoExpression)
{
    // A missing operand anywhere rejects the whole text; "1 +" does not fall back to 1 the way "1
    // 2 3" does. Operator words cannot begin an expression, so "startsWith(name, 'A')" is not a
    // call. A ternary needs both branches and its colon, and a comma must be followed by an
    // argument.
    checkParses({
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"#", std::nullopt},
        {"\u00BD", std::nullopt},
        {"not", std::nullopt},
        {"-", std::nullopt},
        {"1 +", std::nullopt},
        {"a and", std::nullopt},
        {"* 2", std::nullopt},
        {")", std::nullopt},
        {",", std::nullopt},
        {"?", std::nullopt},
        {":", std::nullopt},
        {"contains", std::nullopt},
        {"startsWith(name, 'A')", std::nullopt},
        {"a ? b", std::nullopt},
        {"a ? b c", std::nullopt},
        {"a ? : c", std::nullopt},
        {"()", std::nullopt},
        {"f(1,)", std::nullopt},
        {"f(", std::nullopt},
        {"f(,)", std::nullopt},
        {"(1 +)", std::nullopt},
        {"f(1 + )", std::nullopt},
    });
}

TEST(ExpressionParser, EnumerationsReadTheirRawValues)
{
    // Pins the number of operators, so adding one fails here until the tests are looked at again.
    // Each raw value must lead back to its operator and also be a spelling that parse accepts
    // between two fields; the spaces around it keep word operators apart from the names.
    ASSERT_EQ(binaryOpCases().size(), 16u);
    for (BinaryOp op : binaryOpCases()) {
        EXPECT_EQ(binaryOpFromRawValue(rawValue(op)), op) << rawValue(op).toStdString();
        const std::optional<Expression> tree = parse(QStringLiteral("a ") + rawValue(op) + QStringLiteral(" b"));
        ASSERT_TRUE(tree) << rawValue(op).toStdString();
        EXPECT_TRUE(*tree == bin(fld("a"), op, fld("b"))) << rawValue(op).toStdString();
    }
    // The words "and" and "or" parse in an expression but are not raw values, so a lookup by raw
    // value has to refuse them, just as it refuses "not" below. The lookup respects case, too.
    for (const char* text : {"=", "and", "or", "<>", "Contains", "", "==="})
        EXPECT_EQ(binaryOpFromRawValue(QString::fromUtf8(text)), std::nullopt) << text;
    ASSERT_EQ(unaryOpCases().size(), 2u);
    for (UnaryOp op : unaryOpCases())
        EXPECT_EQ(unaryOpFromRawValue(rawValue(op)), op);
    EXPECT_EQ(unaryOpFromRawValue(u"not"), std::nullopt);
    EXPECT_EQ(unaryOpFromRawValue(u"+"), std::nullopt);
}

TEST(ExpressionParser, TreesCompareStructurally)
{
    // The tables above depend on these differences. If an int literal equalled a double one, "3.0"
    // read as a double would pass unnoticed. Operator, operand order, function name and number of
    // arguments all count, and a field is never equal to a string literal of the same text.
    EXPECT_TRUE(bin(num(1), BinaryOp::add, num(2)) == bin(num(1), BinaryOp::add, num(2)));
    EXPECT_FALSE(bin(num(1), BinaryOp::add, num(2)) == bin(num(1), BinaryOp::sub, num(2)));
    EXPECT_FALSE(bin(num(1), BinaryOp::add, num(2)) == bin(num(2), BinaryOp::add, num(1)));
    EXPECT_FALSE(num(1) == lit(real(1)));
    EXPECT_FALSE(fld("a") == lit(str("a")));
    EXPECT_FALSE(call("f", {num(1)}) == call("f", {num(1), num(1)}));
    EXPECT_FALSE(call("f", {}) == call("g", {}));
    EXPECT_FALSE(neg(num(1)) == notOf(num(1)));
    // Names compare as characters: composed and decomposed are one name.
    EXPECT_TRUE(fld("\u00E9") == fld("e\u0301"));
}

// Plug-in files are outside text: however deep they nest, the parse ends with
// a tree no deeper than the cap, or with none.
TEST(ExpressionParser, NestingIsCapped)
{
    // Writes the piece count times and then the tail once, so repeated("1+", 2, "1") is "1+1+1".
    const auto repeated = [](const char* piece, int count, const char* tail) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QString::fromUtf8(piece);
        return text + QString::fromUtf8(tail);
    };
    constexpr int cap = Expression::maxDepth;
    struct CapCase {
        QString text;
        bool parses;
    };
    // A literal is one level deep, so cap - 1 minus signs over it reach exactly the cap and one
    // more is refused. Parentheses count while parsing although they add no node. In the last two
    // rows each pair adds three sums: 80 pairs make 241 levels and 100 make 301. Those counts are
    // fixed, so maxDepth can move only between 241 and 300 before they need changing.
    const std::vector<CapCase> cases{
        {repeated("(", 100000, "1"), false},
        {repeated("(", cap, "1"), true},
        {repeated("(", cap + 1, "1"), false},
        {repeated("!", 100000, "a"), false},
        {repeated("-", 100000, "1"), false},
        {repeated("not ", 100000, "a"), false},
        {repeated("-", cap - 1, "1"), true},
        {repeated("-", cap, "1"), false},
        {repeated("1+", 99999, "1"), false},
        {repeated("1+", cap - 1, "1"), true},
        {repeated("1+", cap, "1"), false},
        {repeated("a ? b : ", 100000, "c"), false},
        {repeated("f(", 100000, ""), false},
        {repeated("(1+", 10000, "1"), false},
        // Parentheses under the cap whose chains add up past it.
        {repeated("(", 100, "1") + repeated(")+1+1+1", 100, ""), false},
        {repeated("(", 80, "1") + repeated(")+1+1+1", 80, ""), true},
    };
    for (const CapCase& c : cases) {
        const std::optional<Expression> tree = parse(c.text);
        // Some texts run to hundreds of thousands of characters, so a failure prints only the
        // first 40 and the total length.
        EXPECT_EQ(tree.has_value(), c.parses) << c.text.left(40).toStdString() << "… of " << c.text.size();
        if (tree) {
            EXPECT_LE(tree->depth(), cap);
            // The deepest tree evaluates, copies and goes away without trouble.
            const Expression copy = *tree;
            // The accepted rows hold nothing but numbers, + and -, so the empty context does not
            // matter and the result must be a number. A string would mean that + had joined text
            // forms.
            EXPECT_NE(copy.evaluate(FrontMatter()).kind(), FrontMatterValue::Kind::string);
        }
    }
}

} // namespace
